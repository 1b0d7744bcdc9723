// The grown-ups' gate before every way out of the game: the menu's links, the
// consent and privacy panels' page, the exit prompt's Yes and the rate-us
// prompt's Rate; and config.json's switch that takes it away.
#include "ads/RateUsScript.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/LoadingScene.hpp"
#include "engine/Particles.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <fstream>
#include <set>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

constexpr int kSlideFrames = 6 * 36 + 6;

struct Way {
    const char* name;
    const char* before; // a panel shown first, or nullptr
    const char* button;
    bool consent; // first launch: the consent panel is up
    const char* url;  // what opens once answered; nullptr for quitting
    int privacy;      // "PRIVACY" after a right answer (-1: not looked at)
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

const Way kWays[] = {
    {"RateUs", nullptr, "MenuCanvas/RateUs", false, "market://details?id=org.recycleworkshop.game", -1},
    {"WebPage", nullptr, "MenuCanvas/WebPage", false, "https://recycle-workshop.example/", -1},
    {"PrivacyPanelPage", "PanelCanvas/PrivacyPolicy", "PanelCanvas/PrivacyPolicy/Card/ReadOnline", false,
     "https://recycle-workshop.example/privacy", 1},
    {"ConsentPanelPage", nullptr, "PanelCanvas/StartPrivacy/Card/PolicyButton", true,
     "https://recycle-workshop.example/privacy", 1},
    {"ExitYes", "ExitCanvas/ExitPanel", "ExitCanvas/ExitPanel/Card/Yes", false, nullptr, 2},
};

void openMenu(GameHarness& g, bool consent) {
    if (!consent) g.rt().settings().setInt("PRIVACY", 2);
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(kSlideFrames);
}

bool leftTheGame(GameHarness& g) { return !g.app().urls.empty() || g.app().quitRequests > 0; }

class GateWay : public testing::TestWithParam<Way> {};

} // namespace

TEST_P(GateWay, NothingLeavesUntilAGrownUpTapsTheNumberAsked) {
    const Way w = GetParam();
    GameHarness g;
    openMenu(g, w.consent);
    auto press = [&] {
        if (w.before) g.find(w.before)->setActive(true);
        g.click(w.button);
    };
    const int privacyBefore = g.rt().settings().getInt("PRIVACY");

    // Closed with its button: nothing happened, and the panel under it is still there.
    press();
    ASSERT_TRUE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    g.click(testing_support::kGatePath + "/Card/Close");
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    if (w.before) {
        EXPECT_TRUE(g.find(w.before)->activeInHierarchy());
    }

    // A wrong number closes it too; so does the back key.
    press();
    EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
    EXPECT_FALSE(testing_support::gateOpen(g));
    press();
    g.back();
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), privacyBefore);

    // The right number lets the action go on, once.
    press();
    ASSERT_TRUE(testing_support::answerGate(g));
    EXPECT_FALSE(testing_support::gateOpen(g));
    if (w.url) {
        EXPECT_EQ(g.app().urls, (std::vector<std::string>{w.url}));
        EXPECT_EQ(g.app().quitRequests, 0);
    } else {
        EXPECT_EQ(g.app().quitRequests, 1);
        EXPECT_TRUE(g.app().urls.empty());
    }
    if (w.privacy >= 0) {
        EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), w.privacy);
    }
    g.frames(3);
    EXPECT_EQ(g.app().urls.size(), w.url ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Menu, GateWay, testing::ValuesIn(kWays), [](const auto& i) { return i.param.name; });

TEST(GrownUpGate, AsksANewNumberInWordsAndCoversTheMenu) {
    GameHarness g;
    openMenu(g, false);
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    ASSERT_NE(gate, nullptr);
    const char* words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::set<int> asked;
    for (int i = 0; i < 40; ++i) {
        g.click("MenuCanvas/WebPage");
        ASSERT_TRUE(gate->isOpen());
        int n = gate->asked();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 9);
        EXPECT_EQ(gate->question->text, std::string("Ask a grown-up: tap the number ") + words[n - 1]);
        asked.insert(n);
        g.click(testing_support::kGatePath + "/Card/Close");
    }
    EXPECT_GE(asked.size(), 6u) << "the number changes from one question to the next";

    // While it asks, the menu under it takes no touch and its voice says who it is for.
    std::size_t sounds = g.audio().events.size();
    g.click("MenuCanvas/WebPage");
    bool said = false;
    for (std::size_t i = sounds; i < g.audio().events.size(); ++i)
        said = said || (g.audio().events[i].source == "GoodJobSound" && g.audio().events[i].clip == "gate_title");
    EXPECT_TRUE(said);
    g.click("MenuCanvas/Play");
    g.frames(5);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 1);
    EXPECT_TRUE(gate->isOpen());
    // Everything to tap on it is big enough for a finger at 1280x720.
    for (int n = 1; n <= 9; ++n) {
        eng::ScreenRect r = g.component<eng::RectTransform>(testing_support::kGatePath + "/Card/N" +
                                                            std::to_string(n))->screenRect();
        EXPECT_GE(std::min(r.w, r.h), 64.0f) << n;
    }
}

TEST(GrownUpGate, TheRatePromptWaitsWithTimeStoppedUntilAGrownUpAnswers) {
    GameHarness g;
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    g.startAt(2);
    g.frame();
    RateUsScript& prompt = *g.component<RateUsScript>("RateUs");
    prompt.ShowRateUsPopUp();
    g.frames(30);
    ASSERT_TRUE(prompt.rateUsPopUp->activeInHierarchy());

    g.click("RateUs/PopUp/Card/Rate");
    ASSERT_TRUE(testing_support::gateOpen(g));
    g.click(testing_support::kGatePath + "/Card/Close");
    EXPECT_TRUE(prompt.rateUsPopUp->activeInHierarchy()) << "the prompt is still asking";
    EXPECT_EQ(g.rt().time().timeScale, 0);
    EXPECT_EQ(g.rt().settings().getInt(RateUsScript::kRatedKey), 0);
    EXPECT_TRUE(g.app().urls.empty());

    g.click("RateUs/PopUp/Card/Rate");
    const eng::Vec3 rate = eng::worldPositionOf(*g.find("RateUs/PopUp/Card/Rate"));
    ASSERT_TRUE(testing_support::answerGate(g));
    // The Rate button's effect plays where the child pressed it, not at the grown-up's number.
    eng::ParticleSystem* effect = GameManager::Instance(g.rt())->paricleSystem.at(1);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_LT(eng::distance(effect->gameObject()->position(), rate), 1e-3f);
    EXPECT_EQ(g.app().urls, (std::vector<std::string>{"market://details?id=org.recycleworkshop.game"}));
    EXPECT_EQ(g.rt().settings().getInt(RateUsScript::kRatedKey), 1);
    EXPECT_FALSE(prompt.rateUsPopUp->activeInHierarchy());
    EXPECT_EQ(g.rt().time().timeScale, 1);

    // "Later" is no way out: it needs nobody.
    g.startAt(2);
    g.frame();
    g.rt().settings().setInt(RateUsScript::kRatedKey, 0);
    g.component<RateUsScript>("RateUs")->ShowRateUsPopUp();
    g.frames(30);
    g.click("RateUs/PopUp/Card/Later");
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_EQ(g.rt().time().timeScale, 1);
}

TEST(GrownUpGate, AQuestionLeftOpenGoesWithTheSceneThatAsked) {
    GameHarness g;
    openMenu(g, false);
    g.click("MenuCanvas/RateUs");
    ASSERT_TRUE(testing_support::gateOpen(g));
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    const int asked = gate->asked();
    LoadingScene::sceneIndex = 2;
    g.rt().scenes().loadScene(0);
    g.frames(2);
    EXPECT_FALSE(gate->isOpen());
    gate->Answer(asked); // nothing is left to run
    EXPECT_TRUE(g.app().urls.empty());
}

// config.json decides; a value that is not a boolean is reported and the gate stays.
TEST(GrownUpGate, ConfigSwitchesItOffAndAnythingButFalseKeepsIt) {
    for (bool on : {false, true}) {
        TempDir dir;
        GameHarness g({}, testing_support::contentWithGate(dir, on));
        openMenu(g, false);
        g.click("MenuCanvas/RateUs");
        EXPECT_EQ(testing_support::gateOpen(g), on);
        EXPECT_EQ(g.app().urls.size(), on ? 0u : 1u);
    }
    TempDir dir;
    std::filesystem::path content = testing_support::contentWithGate(dir, true);
    std::ofstream(content / "config.json") << R"({"applicationId": "org.recycleworkshop.game",
        "webPage": "https://recycle-workshop.example/", "privacyPage": "https://recycle-workshop.example/privacy",
        "grownUpGate": "no"})";
    GameHarness g({}, content);
    openMenu(g, false);
    g.click("MenuCanvas/RateUs");
    EXPECT_TRUE(testing_support::gateOpen(g));
    EXPECT_TRUE(g.logged("config.json: /grownUpGate: expected true or false; the grown-ups' gate stays on"));
}
