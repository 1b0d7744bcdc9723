/*
 * Plays the tool-drag level through ToolDragRig and checks that its objects hand the turn on in
 * order: the switch arms the first box, each box the next, the last box the first bin, and the
 * last bin sends the truck off and brings up Next. The turn shows in which collider is on and
 * where the hand points, and progress in the static GameController::Counter. A further test tries
 * moves out of turn, and the last measures how large the touch areas are here and in the grinder.
 */
#include "levels/ToolDragRig.hpp"

#include <cmath>

using eng::GameObject;
using eng::Vec3;
using namespace tool_rig;
using tooldrag_rig::ToolDragRig;

// The tool-drag level as a child plays it: the switch, eight boxes onto the
// belt, six bins into the truck, the truck away and Next to the selection.
TEST(ToolDragLevel, EveryBoxCarriedEveryBinDroppedTheTruckGoneAndNext) {
    ToolDragRig r;
    EXPECT_TRUE(handAt(r.g, {5, -2.11f, 0}, 90));
    for (int k = 0; k < ToolDragRig::kBoxes; ++k) EXPECT_FALSE(colliderOn(r.box(k))) << k;

    r.startBelt();
    EXPECT_TRUE(colliderOn(r.box(0)));
    EXPECT_FALSE(colliderOn(r.g.find("Buttons")));
    EXPECT_EQ(generalLoop(r.g), "other_13");
    EXPECT_TRUE(handAt(r.g, r.box(0)->position(), 180));

    for (int k = 0; k < ToolDragRig::kBoxes; ++k) {
        GameObject* b = r.box(k);
        // carryBox gives up after 260 frames without reporting it, so the checks below are what
        // catch a box that never arrived.
        r.carryBox(k);
        EXPECT_FALSE(ToolDragRig::tool(b).dragAllowed()) << k;
        EXPECT_TRUE(near(b->localPosition, {8.0f, -0.6f, 0})) << k; // inside the shed
        // The counter reads 1 to 7 after the first seven boxes and goes back to 0 on the eighth.
        EXPECT_EQ(GameController::Counter, k < 7 ? k + 1 : 0) << k;
        GameObject* nextOne = k < 7 ? r.box(k + 1) : r.bin(0);
        EXPECT_TRUE(colliderOn(nextOne)) << k;
        EXPECT_TRUE(handAt(r.g, nextOne->position(), 180)) << k;
        EXPECT_EQ(generalLoop(r.g), "") << k;
    }
    // The counter is 0 again by now, so the log is the evidence that it stood at 7 when the last
    // box came.
    EXPECT_TRUE(r.g.logged("GameController.Counter 7"));

    for (int k = 0; k < ToolDragRig::kBins; ++k) {
        r.dropBin(k);
        EXPECT_FALSE(r.bin(k)->activeSelf()) << k;
        // The last bin has no bin after it; what it sets off is checked below the loop.
        if (k < 5) {
            EXPECT_EQ(GameController::Counter, k + 1) << k;
            EXPECT_TRUE(colliderOn(r.bin(k + 1))) << k;
            EXPECT_TRUE(handAt(r.g, r.bin(k + 1)->position(), 180)) << k;
        }
    }
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_FALSE(r.g.find("Marker")->activeSelf());
    EXPECT_FALSE(r.next()->activeSelf());
    // The drive takes about 120 frames, two seconds; the limit of 200 ends the wait if Next does
    // not come.
    int driving = r.waitUntil([&] { return r.next()->activeSelf(); }, 200);
    EXPECT_NEAR(driving, 120, 2);
    EXPECT_EQ(r.truck()->localPosition, (Vec3{10, 15, 0}));
    // Gone: the whole truck is past the right edge of the picture.
    eng::Camera* cam = r.g.rt().mainCamera();
    // Half the picture's height times its aspect gives half its width, the right edge for a camera
    // centred on x = 0.
    float right = cam->orthographicSize * cam->aspect;
    auto* truck = sprite(r.truck());
    EXPECT_GT(r.truck()->position().x - truck->size.x / 2, right);

    // Cleared first, so that finding it true afterwards can be put down to the click.
    GameManager::showAds = false;
    int blips = oneShots(r.g, "btn_1");
    r.g.click("Canvas/Next");
    // Next goes by way of the loading scene at index 0, with the selection, index 2, noted as the
    // place to go on to.
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(LoadingScene::sceneIndex, 2);
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_EQ(oneShots(r.g, "btn_1"), blips + 1);
    ASSERT_TRUE(r.g.runUntilScene(2, 600));
}

TEST(ToolDragLevel, NothingCanBeCarriedBeforeTheBeltStartsAndTheSwitchTakesOnePress) {
    ToolDragRig r;
    GameObject* b = r.box(0);
    Vec3 home = b->position();
    r.g.drag(home, r.belt()->position(), 8);
    EXPECT_EQ(b->position(), home);
    EXPECT_FALSE(GameController::stop);
    r.startBelt();
    // Plays are counted because a restarted loop would carry the same name.
    int loops = count(r.g, "play", "other_13");
    r.startBelt();
    EXPECT_EQ(count(r.g, "play", "other_13"), loops);
    EXPECT_TRUE(sprite(r.g.find("Buttons"))->flipY);
    // Armed one at a time: the second box waits for the first.
    Vec3 second = r.box(1)->position();
    r.g.drag(second, r.belt()->position(), 8);
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.box(1)->position(), second);
    // The box may still be dragged as far as its own flag goes; its disabled collider is what
    // holds it back.
    EXPECT_TRUE(ToolDragRig::tool(r.box(1)).dragAllowed());
}

// At 1280x720 the picture is 720 pixels high for 10 world units.
TEST(ToolDragLevel, EverythingToTouchInTheGrinderAndHereIsAtLeast64PixelsAt1280x720) {
    auto check = [](testing_support::GameHarness& g, const std::vector<std::string>& paths) {
        // At 72 pixels a unit, 64 pixels need a collider about 0.89 units wide and high.
        constexpr float kPixelsPerUnit = 72;
        for (const std::string& path : paths) {
            GameObject* o = g.find(path);
            ASSERT_NE(o, nullptr) << path;
            auto* c = o->getComponent<eng::BoxCollider2D>();
            ASSERT_NE(c, nullptr) << path;
            eng::Vec2 s = o->worldScale();
            // A mirrored object has a negative scale, so the size is taken without its sign.
            EXPECT_GE(c->size.x * std::abs(s.x) * kPixelsPerUnit, 64) << path;
            EXPECT_GE(c->size.y * std::abs(s.y) * kPixelsPerUnit, 64) << path;
        }
        eng::ScreenRect next = g.component<eng::RectTransform>("Canvas/Next")->screenRect();
        EXPECT_GE(next.w * 720 / 723, 64);
        EXPECT_GE(next.h * 720 / 723, 64);
    };
    {
        ToolDragRig r;
        std::vector<std::string> paths{"Buttons"};
        for (int k = 0; k < ToolDragRig::kBoxes; ++k) paths.push_back(r.box(k)->path());
        for (int k = 0; k < ToolDragRig::kBins; ++k) paths.push_back(r.bin(k)->path());
        check(r.g, paths);
    }
    {
        testing_support::GameHarness g;
        tool_rig::addManager(g);
        g.startAt(3);
        g.frame();
        std::vector<std::string> paths{"Grinding/Switch", "Melting/BoxDock/KachraBox", "Melting/LighterDock/Lighter",
                                       "Filling/Buttons", "CameraRig/FillingRig/Machine"};
        for (auto* c : g.find("Grinding/Pieces")->getComponentsInChildren<eng::BoxCollider2D>(true))
            paths.push_back(c->gameObject()->path());
        // Five named paths and nine pieces. Without this count, pieces missing from the list would
        // go unchecked and unnoticed.
        EXPECT_EQ(paths.size(), 14u);
        check(g, paths);
    }
}
