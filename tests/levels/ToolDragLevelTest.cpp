#include "levels/ToolDragRig.hpp"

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
        r.carryBox(k);
        EXPECT_FALSE(ToolDragRig::tool(b).dragAllowed()) << k;
        EXPECT_TRUE(near(b->localPosition, {8.0f, -0.6f, 0})) << k; // inside the shed
        EXPECT_EQ(GameController::Counter, k < 7 ? k + 1 : 0) << k;
        GameObject* nextOne = k < 7 ? r.box(k + 1) : r.bin(0);
        EXPECT_TRUE(colliderOn(nextOne)) << k;
        EXPECT_TRUE(handAt(r.g, nextOne->position(), 180)) << k;
        EXPECT_EQ(generalLoop(r.g), "") << k;
    }
    EXPECT_TRUE(r.g.logged("GameController.Counter 7"));

    for (int k = 0; k < ToolDragRig::kBins; ++k) {
        r.dropBin(k);
        EXPECT_FALSE(r.bin(k)->activeSelf()) << k;
        if (k < 5) {
            EXPECT_EQ(GameController::Counter, k + 1) << k;
            EXPECT_TRUE(colliderOn(r.bin(k + 1))) << k;
            EXPECT_TRUE(handAt(r.g, r.bin(k + 1)->position(), 180)) << k;
        }
    }
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_FALSE(r.g.find("Marker")->activeSelf());
    EXPECT_FALSE(r.next()->activeSelf());
    int driving = r.waitUntil([&] { return r.next()->activeSelf(); }, 200);
    EXPECT_NEAR(driving, 120, 2);
    EXPECT_EQ(r.truck()->localPosition, (Vec3{10, 15, 0}));
    // Gone: the whole truck is past the right edge of the picture.
    eng::Camera* cam = r.g.rt().mainCamera();
    float right = cam->orthographicSize * cam->aspect;
    auto* truck = sprite(r.truck());
    EXPECT_GT(r.truck()->position().x - truck->size.x / 2, right);

    GameManager::showAds = false;
    int blips = oneShots(r.g, "btn_1");
    r.g.click("Canvas/Next");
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
    int loops = count(r.g, "play", "other_13");
    r.startBelt();
    EXPECT_EQ(count(r.g, "play", "other_13"), loops);
    EXPECT_TRUE(sprite(r.g.find("Buttons"))->flipY);
    // Armed one at a time: the second box waits for the first.
    Vec3 second = r.box(1)->position();
    r.g.drag(second, r.belt()->position(), 8);
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.box(1)->position(), second);
    EXPECT_TRUE(ToolDragRig::tool(r.box(1)).dragAllowed());
}
