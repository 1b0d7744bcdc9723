// Pictures of the grown-ups' screens in two languages: the gate (asking, and
// waiting after a miss), the settings popup with its button to the parents'
// corner, the corner, the break screen, and the consent and privacy texts.
// Written to the folder named by RW_SHOT_DIR when it is set, for a person to
// look at; otherwise each is only drawn.
#include "backends/render/Offscreen.hpp"
#include "engine/Strings.hpp"
#include "shell/ParentSettings.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <cstdlib>

using testing_support::GameHarness;

class GrownUpScreens : public testing::TestWithParam<const char*> {};

TEST_P(GrownUpScreens, EveryOneCanBeDrawn) {
    const std::string code = GetParam();
    const char* dir = std::getenv("RW_SHOT_DIR");
    GameHarness g;
    g.rt().setScreenSize({1280, 720});
    render::OffscreenRenderer drawer{RW_CONTENT_DIR};
    auto take = [&](const std::string& stage) {
        std::string error;
        if (dir)
            EXPECT_TRUE(drawer.screenshot(g.rt(), std::string(dir) + "/grownups-" + code + "-" + stage + ".png", error))
                << error;
        else drawer.renderNow(g.rt());
    };
    g.launch();
    ASSERT_TRUE(eng::switchLanguage(g.rt(), g.rt().strings().indexOf(code)));
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(4 * 60);
    take("consent");
    testing_support::clickPastGate(g, "PanelCanvas/StartPrivacy/Card/OkButton");
    g.frames(60);

    g.click("MenuCanvas/RateUs");
    take("gate");
    g.click(testing_support::kGatePath + "/Card/Pad/N" + std::to_string(GrownUpGate::find(g.rt())->asked()[0]));
    take("gate-one-right");
    testing_support::answerGate(g, /*wrong=*/true);
    g.click("MenuCanvas/RateUs");
    take("gate-waiting");
    g.click(testing_support::kGatePath + "/Card/Close");

    g.click("MenuCanvas/Privacy");
    take("privacy");
    g.click("PanelCanvas/PrivacyPolicy/Card/OkButton");

    g.click("GameManager/SettingsCanvas/SettingBtn");
    take("settings");
    testing_support::clickPastGate(g, "GameManager/SettingsCanvas/SettingPopup/Parents");
    take("corner");
    g.click("GameManager/ParentsCorner/Corner/Card/Rows/PlayTimeLimit/Next");
    take("corner-changed");
    g.click("GameManager/ParentsCorner/Corner/Card/Close");
    g.click("GameManager/SettingsCanvas/SettingPopup/Panel/Close");
    for (int i = 0; i < 601; ++i) g.rt().step(1.0f);
    g.frame();
    take("break");
}

INSTANTIATE_TEST_SUITE_P(Languages, GrownUpScreens, testing::Values("en", "de", "ru", "tr", "nl"),
                         [](const auto& i) { return std::string(i.param); });
