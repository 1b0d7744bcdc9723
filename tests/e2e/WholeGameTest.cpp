// A child's road through the game on the real content: launch (consent given earlier), the
// menu, the selection, the whole grinder, a whole gun workshop, the horse
// house (its prompt answered, its bar filled) and back to the selection; and the
// grinder, the sorting level and the tool-drag level in a row.
#include "Road.hpp"
#include "levels/ToolDragRig.hpp"
#include "levels/HorseRig.hpp"
#include "levels/PlasticRig.hpp"
#include "shell/GameManager.hpp"
#include "shell/SelectionScript.hpp"
#include "support/GameHarness.hpp"
#include "support/VoiceLog.hpp"

#include <cstdlib>

using testing_support::GameHarness;
using road::clickWhenShown;
using road::playGrinder;

TEST(WholeGame, FromLaunchThroughTheGrinderAndAGunWorkshopToTheHorseHouseAndBack) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    // A grown-up gave consent on an earlier launch (a child cannot: it is behind
    // the gate), so the install test can replay this road as it is.
    g.rt().settings().setInt("PRIVACY", 2);
    g.rt().settings().setInt("ConsentSet", 1);
    g.launch();

    ASSERT_TRUE(g.runUntilScene(1));
    g.frame();
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), 1);
    EXPECT_EQ(g.ads().count("initialize(consent)"), 1);

    g.frames(4 * 60); // the six menu items slide in
    g.click("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(2));

    clickWhenShown(g, "Canvas/Level5");
    EXPECT_EQ(SelectionScript::scene_Id, 5);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(3)) << "every choice starts at the grinder";
    g.frame();

    playGrinder(g);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(5));
    g.frame();

    road::buildAndTestGun(g);
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(7));

    horse_rig::HorseMoves farm(g);
    clickWhenShown(g, "RateUs/PopUp/Card/Later", 5);
    EXPECT_EQ(g.rt().time().timeScale, 1);
    std::vector<eng::GameObject*> bodies = farm.bodies();
    for (int i = 0; i < 100 && !farm.level().reply_Btn->activeSelf(); ++i) {
        eng::GameObject* b = bodies[static_cast<std::size_t>(i) % bodies.size()];
        for (int f = 0; f < 200 && !horse_rig::HorseMoves::colliderOn(b); ++f) g.frame();
        farm.touch(b);
    }
    clickWhenShown(g, "Canvas/Replay", 5);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(2));

    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 1, 0, 2, 0, 3, 0, 5, 0, 7, 0, 2}));
    int errors = 0;
    for (auto& l : g.rt().log().lines()) errors += l.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 0);
    // Every finished step was rewarded: praise played more than once along the way.
    int praise = 0;
    for (auto& e : g.audio().events) praise += e.action == "oneShot" && e.clip.rfind("praise_", 0) == 0;
    EXPECT_GT(praise, 5);
    // No two voices at once, and the music and loops ducked under each.
    EXPECT_GT(testing_support::expectOneVoiceAtATimeOverDuckedBeds(g.audio(), RW_CONTENT_DIR, g.frameNumber()), 10);
    // The install test replays this road on the installed program.
    if (const char* script = std::getenv("RW_WHOLE_GAME_SCRIPT")) {
        EXPECT_TRUE(g.writeInputScript(script));
    }
}

TEST(WholeGame, TheSortingAndTruckLevelThroughTheToolSceneBackToTheSelection) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    road::clickWhenShownPastGate(g, "PanelCanvas/StartPrivacy/Card/OkButton");
    g.frames(4 * 60);
    g.click("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(2));
    clickWhenShown(g, "Canvas/Level8");
    ASSERT_TRUE(g.runUntilScene(3));
    playGrinder(g);
    ASSERT_TRUE(g.runUntilScene(8));
    g.frame();

    plastic_rig::PlasticMoves plastic(g);
    plastic.sortAll();
    plastic.driveIn();
    for (int k = 0; k < 5; ++k) plastic.loadBucket(k);
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(4));
    g.frame();

    tooldrag_rig::ToolDragMoves tools(g);
    tools.playAll();
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(0));
    ASSERT_TRUE(g.runUntilScene(2));

    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 1, 0, 2, 0, 3, 0, 8, 0, 4, 0, 2}));
    int errors = 0;
    for (auto& l : g.rt().log().lines()) errors += l.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 0);
    EXPECT_GT(testing_support::expectOneVoiceAtATimeOverDuckedBeds(g.audio(), RW_CONTENT_DIR, g.frameNumber()), 10);
}
