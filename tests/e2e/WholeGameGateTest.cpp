// A whole game as a small child plays it alone, with and without the
// grown-ups' gate (config.json): every link out and the quit wait for a
// grown-up's answer when it is on and go at once when it is off; every level
// says what to do as it starts; no two voices ever talk at once.
#include "Road.hpp"
#include "levels/HorseRig.hpp"
#include "shell/GameManager.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"
#include "support/VoiceLog.hpp"

#include <functional>

using testing_support::GameHarness;
using road::clickWhenShown;
using road::playGrinder;

namespace {

struct GatedRoad {
    GameHarness& g;
    bool gateOn;
    int gatesSeen = 0;

    int waysOut() { return static_cast<int>(g.app().urls.size()) + g.app().quitRequests; }
    // Presses a way out of the game; with the gate on, a small child's taps on
    // the wrong numbers change nothing, and then a grown-up answers.
    void leave(const std::string& button) {
        const int before = waysOut();
        clickWhenShown(g, button, 5);
        if (!gateOn) {
            EXPECT_FALSE(testing_support::gateOpen(g)) << button;
            EXPECT_EQ(waysOut(), before + 1) << button;
            return;
        }
        ASSERT_TRUE(testing_support::gateOpen(g)) << button << " left without asking";
        ++gatesSeen;
        EXPECT_EQ(waysOut(), before) << button;
        EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
        EXPECT_EQ(waysOut(), before) << button << ": a wrong number let the child out";
        g.frames(5);
        clickWhenShown(g, button, 5);
        ASSERT_TRUE(testing_support::answerGate(g));
        EXPECT_EQ(waysOut(), before + 1) << button;
    }
    // Presses a button whose action is a grown-up's to allow (`done` tells
    // whether it happened): with the gate on a wrong number changes nothing.
    void grownUpsOnly(const std::string& button, const std::function<bool()>& done) {
        clickWhenShown(g, button, 5);
        if (!gateOn) {
            EXPECT_FALSE(testing_support::gateOpen(g)) << button;
            EXPECT_TRUE(done()) << button;
            return;
        }
        ASSERT_TRUE(testing_support::gateOpen(g)) << button << " went on without asking";
        ++gatesSeen;
        EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
        EXPECT_FALSE(done()) << button << ": a wrong number let it through";
        g.frames(5);
        clickWhenShown(g, button, 5);
        ASSERT_TRUE(testing_support::answerGate(g));
        EXPECT_TRUE(done()) << button;
    }
};

// Each level start (scene, the frame it was entered) said its instruction soon after.
struct Entry {
    int scene;
    long frame;
};

std::string instructionOf(int scene) {
    switch (scene) {
    case 3: return "instr_grinder";
    case 4: return "instr_tooldrag";
    case 5:
    case 6: return "instr_gun";
    case 7: return "instr_horse";
    case 8: return "instr_plastic";
    default: return "instr_scrub";
    }
}

class WholeGameGate : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(WholeGameGate, EveryWayOutAsksAGrownUpEveryLevelSaysWhatToDoAndOneVoiceAtATime) {
    const bool gateOn = GetParam();
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"), testing_support::contentWithGate(dir, gateOn));
    GatedRoad road{g, gateOn};
    std::vector<Entry> entries;
    auto enter = [&](int scene) {
        ASSERT_TRUE(g.runUntilScene(scene)) << scene;
        entries.push_back({scene, g.frameNumber()});
    };
    g.launch();

    // First launch: the consent panel's privacy page, then OK.
    ASSERT_TRUE(g.runUntilScene(1));
    road.leave("PanelCanvas/StartPrivacy/Card/PolicyButton");
    road.grownUpsOnly("PanelCanvas/StartPrivacy/Card/OkButton",
                      [&] { return g.rt().settings().getInt("ConsentSet") == 1; });
    g.frames(4 * 60);
    // The menu's links, and the privacy panel's page.
    road.leave("MenuCanvas/RateUs");
    road.leave("MenuCanvas/WebPage");
    g.click("MenuCanvas/Privacy");
    road.leave("PanelCanvas/PrivacyPolicy/Card/ReadOnline");
    g.click("PanelCanvas/PrivacyPolicy/Card/OkButton");

    g.click("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(2));
    clickWhenShown(g, "Canvas/Level5");
    enter(3);
    playGrinder(g);
    enter(5);
    g.frame();
    road::buildAndTestGun(g);
    clickWhenShown(g, "Canvas/Next", 5);
    enter(7);

    // The farm opens with its prompt: rating leaves for the store.
    road.leave("RateUs/PopUp/Card/Rate");
    EXPECT_EQ(g.rt().time().timeScale, 1);
    horse_rig::HorseMoves farm(g);
    std::vector<eng::GameObject*> bodies = farm.bodies();
    for (int i = 0; i < 100 && !farm.level().home_Btn->activeSelf(); ++i) {
        eng::GameObject* b = bodies[static_cast<std::size_t>(i) % bodies.size()];
        for (int f = 0; f < 200 && !horse_rig::HorseMoves::colliderOn(b); ++f) g.frame();
        farm.touch(b);
    }
    clickWhenShown(g, "Canvas/Home", 5);
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(4 * 60);
    g.click("MenuCanvas/Exit");
    road.leave("ExitCanvas/ExitPanel/Card/Yes");

    EXPECT_EQ(g.app().urls,
              (std::vector<std::string>{"https://recycle-workshop.example/privacy",
                                        "market://details?id=org.recycleworkshop.game",
                                        "https://recycle-workshop.example/", "https://recycle-workshop.example/privacy",
                                        "market://details?id=org.recycleworkshop.game"}));
    EXPECT_EQ(g.app().quitRequests, 1);
    EXPECT_EQ(road.gatesSeen, gateOn ? 7 : 0);

    // Every level said what to do, in its own words, soon after it started
    // (the farm once its prompt was answered).
    std::vector<std::pair<std::string, long>> voices;
    for (const auto& e : g.audio().events)
        if (e.source == "GoodJobSound" && e.action == "oneShot") voices.emplace_back(e.clip, e.frame);
    for (const Entry& e : entries) {
        long said = -1;
        for (const auto& [clip, frame] : voices)
            if (clip == instructionOf(e.scene) && frame >= e.frame && said < 0) said = frame;
        ASSERT_GE(said, 0) << "scene " << e.scene << " said nothing";
        if (e.scene != 7) {
            EXPECT_LE(said - e.frame, 3) << "scene " << e.scene;
        }
    }
    // One voice at a time, each over ducked music and loops.
    EXPECT_GT(testing_support::expectOneVoiceAtATimeOverDuckedBeds(g.audio(), RW_CONTENT_DIR, g.frameNumber()), 8);

    int errors = 0;
    for (auto& l : g.rt().log().lines()) errors += l.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Config, WholeGameGate, testing::Values(true, false),
                         [](const auto& i) { return i.param ? "GateOn" : "GateOff"; });
