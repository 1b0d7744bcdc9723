/*
 * Plays the gun level with simulated touches: building, spraying and trying out the tanks, for
 * both gun scenes, followed by single rules of dragging and turning and by scenes spoiled before
 * loading. GunRig makes the moves, and the checks read the level, the hand, the sounds and the
 * statics of GameController. The stages must come in order: the last part placed brings in the
 * pipe, the last part sprayed shows Next, and the first tank filled frees the second handle. Most
 * waits are counted in frames and leave a small margin over the movement they cover.
 */
#include "levels/GunRig.hpp"

#include "engine/Particles.hpp"
#include "engine/SceneLoader.hpp"
#include "support/SceneJson.hpp"

#include <fstream>
#include <functional>
#include <sstream>

using eng::GameObject;
using eng::Vec3;
using gun_rig::GunRig;

namespace {

// Both guns go through the same steps. They differ only in the scene they are loaded from and in
// the direction and final size of their tanks.
struct Variant {
    const char* name;
    int buildIndex;
    bool byHeight; // the first gun fills its tanks upwards, the second sideways
};

// Cases print as their names in gtest's output, not as raw bytes.
void PrintTo(const Variant& c, std::ostream* os) { *os << c.name; }

class GunWholePath : public testing::TestWithParam<Variant> {};

} // namespace

// Everything a child does in the scene, from the first part to the loading
// screen bound for the horse house.
TEST_P(GunWholePath, BuildSprayTestAndLeave) {
    const Variant v = GetParam();
    GunRig r(v.buildIndex);
    GunMaking& lv = r.level();
    // The level's counter is the index of the last part, not the number of parts, so loops run up
    // to and including it; 3 means at least four parts.
    ASSERT_GE(lv.counter, 3);
    EXPECT_TRUE(r.handAt(r.part(0)->position(), 180));
    EXPECT_FALSE(lv.next_Btn->activeSelf());

    // Building: every part on its slot, in order.
    for (int i = 0; i <= lv.counter; ++i) {
        int landsBefore = r.oneShots("other_8");
        r.g.untilQuiet(); // a praise over the last part's praise would be dropped
        // Both counts are taken after the sounds have died down and just before the part is
        // placed, so the differences belong to this part alone.
        int praiseBefore = r.praises(), jinglesBefore = r.jingles();
        r.placePart(i);
        EXPECT_EQ(r.oneShots("other_8"), landsBefore + 1) << "part " << i;
        // Two rewards are asked for when a part lands short of the last; the voice says one word.
        EXPECT_EQ(r.praises(), praiseBefore + 1) << "part " << i;
        // Jingles are not dropped as a second praise is, so both rewards can be heard: two for
        // each part short of the last and one for the last.
        EXPECT_EQ(r.jingles(), jinglesBefore + (i < lv.counter ? 2 : 1)) << "part " << i;
        EXPECT_FALSE(r.part(i)->activeSelf());
        // The part itself disappears and the slot's own picture takes its place. The slot's
        // collider goes off, so it cannot take another part.
        EXPECT_TRUE(GunRig::sprite(r.slot(i))->enabled());
        EXPECT_FALSE(GunRig::colliderOn(r.slot(i)));
        // Dragging may raise the part's sorting layer; everything in it has to be back on the
        // default one after landing.
        EXPECT_TRUE(GunRig::allOn(r.part(i), eng::SortingLayer::Default));
        if (i < lv.counter) {
            EXPECT_EQ(GameController::Counter, i + 1);
            // Only the landing of part i arms part i + 1. This is what keeps the order of
            // building.
            EXPECT_TRUE(GunRig::colliderOn(r.part(i + 1)));
            EXPECT_TRUE(r.handAt(r.part(i + 1)->position() + Vec3{0, 0.5f, 0}, 0));
        }
    }
    // The counter starts again from 0 because spraying uses it for its own parts.
    EXPECT_EQ(GameController::Counter, 0);
    // Long enough for the pipe to slide in; its collider comes on at the end of the slide.
    r.g.frames(32);
    EXPECT_TRUE(GunRig::near(r.pipe()->localPosition, {-5.17f, 0.41f, 0}));
    EXPECT_TRUE(GunRig::colliderOn(r.pipe()));
    EXPECT_TRUE(r.handAt(r.pipe()->position(), 180));

    // Spraying, part by part, with the hint under the part being sprayed.
    r.g.pressAt(r.pipe()->position());
    // Lifting the pipe turns on two children: the spray that is seen, and the collider that
    // touches the part being coloured. The spray loop starts with them.
    EXPECT_TRUE(r.pipe()->child(0)->activeSelf());
    EXPECT_TRUE(GunRig::colliderOn(r.pipe()->child(1)));
    EXPECT_TRUE(r.sprayLoopPlaying());
    for (int i = 0; i <= lv.counter; ++i) {
        r.g.moveTo(r.pipeSprayingAt(i));
        EXPECT_TRUE(r.handAt(r.colouring(i)->position() - Vec3{0, 0.5f, 0}, 180)) << "part " << i;
        // A part's collider goes off once it is fully coloured. Holding the spray adds 0.01 of
        // alpha a frame, so about 90 frames add 0.9; the limit of 200 stops the wait if the colour
        // does not grow.
        int frames = 0;
        while (GunRig::colliderOn(r.colouring(i)) && frames < 200) r.g.frame(), ++frames;
        EXPECT_NEAR(frames, 90, 3) << "part " << i;
        // The colour has to end at exactly opaque white, so the part shows its picture untinted.
        EXPECT_EQ(GunRig::sprite(r.colouring(i)->child(0))->color, (eng::Color{1, 1, 1, 1}));
        // Between parts the drag goes on and the spray takes the material of the part to come.
        // After part 0 that is colors_Mats[1], so the list needs as many entries as there are
        // parts.
        if (i < lv.counter) {
            EXPECT_TRUE(GameController::stop);
            auto* particles = r.pipe()->child(0)->getComponent<eng::ParticleSystem>();
            ASSERT_NE(particles, nullptr);
            EXPECT_EQ(particles->material, lv.colors_Mats[static_cast<std::size_t>(i + 1)]);
        }
    }
    // The last part ends the drag with the finger still down.
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_TRUE(lv.next_Btn->activeSelf());
    EXPECT_FALSE(r.sprayLoopPlaying());
    EXPECT_FALSE(r.hand()->activeSelf());
    EXPECT_TRUE(r.pipe()->child(0)->activeSelf()); // the spray is left on as it flies off
    // Time for the pipe to leave to the left, out to x = -10.89.
    r.g.frames(70);
    EXPECT_TRUE(GunRig::near(r.pipe()->localPosition, {-10.89f, 0.41f, 0}));
    r.g.releaseAt(r.pipe()->position()); // no return: the drag is over
    EXPECT_TRUE(GunRig::near(r.pipe()->localPosition, {-10.89f, 0.41f, 0}));

    // Testing screen.
    r.clickNext();
    EXPECT_EQ(lv.screenId(), 1);
    EXPECT_FALSE(lv.screens[0]->activeSelf());
    EXPECT_TRUE(lv.screens[1]->activeSelf());
    EXPECT_FALSE(lv.next_Btn->activeSelf());
    EXPECT_TRUE(GunRig::colliderOn(lv.handle1));
    EXPECT_TRUE(r.handAt({-4.2f, 2.29f, 0}, 90));

    for (int k = 1; k <= 2; ++k) {
        // Handle 1 fills waterLayer1 and handle 2 fills waterLayer2; the same checks run for both.
        GameObject* layer = k == 1 ? lv.waterLayer1 : lv.waterLayer2;
        int ratchets = r.oneShots("btn_7");
        r.g.click(r.handle(k)->path());
        EXPECT_EQ(r.oneShots("btn_7"), ratchets + 1);
        // Off with the click itself, before the turn begins, so a handle cannot be turned twice.
        EXPECT_FALSE(GunRig::colliderOn(r.handle(k)));
        EXPECT_FALSE(r.hand()->activeSelf());
        // The half turn takes no more than these 60 frames, and the water starts only when it is
        // complete.
        r.g.frames(60);
        EXPECT_NEAR(GunRig::normalised(r.handle(k)->eulerAngles().z), 180, 0.5f);
        EXPECT_TRUE(lv.filling());
        EXPECT_EQ(lv.fillingLayer(), layer);
        EXPECT_TRUE(r.sprayLoopPlaying());
        // Filling has its own limit of 900 frames, so a tank that does not fill up ends in a
        // failed size check and not in an endless loop.
        int frames = 0;
        while (lv.filling() && frames < 900) r.g.frame(), ++frames;
        eng::Vec2 size = GunRig::sprite(layer)->size;
        if (v.byHeight) {
            EXPECT_EQ(size, (eng::Vec2{2.87f, 1.45f}));
        } else {
            EXPECT_EQ(size, (eng::Vec2{3.765f, 0.98f}));
        }
        EXPECT_FALSE(r.sprayLoopPlaying());
        // The first full tank frees the second handle and moves the hand to it, but must not show
        // Next yet.
        if (k == 1) {
            EXPECT_TRUE(GunRig::colliderOn(lv.handle2));
            EXPECT_FALSE(lv.next_Btn->activeSelf());
            EXPECT_TRUE(r.handAt({2.52f, 2.29f, 0}, 90));
        }
    }
    // gunId goes from 0 to 1 only when the second tank is full; after the first it is still 0.
    EXPECT_EQ(lv.gunId(), 1);
    EXPECT_TRUE(lv.next_Btn->activeSelf());

    // Set to true first, so that the false checked below can only come from leaving the level.
    GameManager::showAds = true;
    r.clickNext();
    // Index 0 is the loading screen, which then goes on to scene 7 as stored in
    // LoadingScene::sceneIndex.
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(LoadingScene::sceneIndex, 7);
    EXPECT_FALSE(GameManager::showAds);
    ASSERT_TRUE(r.g.runUntilScene(7, 600));
}

INSTANTIATE_TEST_SUITE_P(Guns, GunWholePath,
                         testing::Values(Variant{"Scene5FillsUpwards", 5, true},
                                         Variant{"Scene6FillsSideways", 6, false}),
                         [](const testing::TestParamInfo<Variant>& i) { return i.param.name; });

TEST(GunMaking, PartsGoOnlyInOrderAndOnlyOnTheCurrentSlot) {
    GunRig r;
    // The second part cannot be taken while the first is waiting.
    r.g.pressAt(r.part(1)->position());
    EXPECT_FALSE(GameController::stop);
    r.g.releaseAt(r.part(1)->position());

    // The first part over another slot, even an armed one, is not taken there.
    Vec3 home = r.part(0)->position();
    // The wrong slot is moved into the open and armed by hand, so the only thing left to refuse
    // the part is that it is not the current slot.
    r.slot(1)->setPosition({-6.5f, 3.0f, 0});
    r.slot(1)->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    r.g.drag(home, r.slot(1)->position(), 12, false);
    EXPECT_TRUE(GameController::stop);
    EXPECT_TRUE(r.handAt(r.slot(0)->position(), 180)); // the hand waits on the right slot
    r.g.releaseAt(r.slot(1)->position());
    // Released off its own slot, the part goes back to exactly where it was lifted, and can be
    // lifted again.
    EXPECT_EQ(r.part(0)->position(), home);
    EXPECT_TRUE(r.handAt(r.slot(0)->position(), 180)); // and stays there after the release
    EXPECT_TRUE(GunRig::colliderOn(r.part(0)));
}

TEST(GunMaking, PressOnTheCurrentPartsColliderOutsideItsBoundsLiftsNothing) {
    GunRig r;
    // Even with a later part armed, the walk ends at the first armed part.
    r.part(1)->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    // Only the first part may be lifted at this point, so a press here has to leave both the drag
    // flag and the held item untouched.
    Vec3 second = r.part(1)->position();
    r.g.pressAt(second);
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.level().heldItem(), nullptr);
    // Without a lift, moving the pointer must not drag the part along either.
    r.g.moveTo(second + Vec3{1, 1, 0});
    EXPECT_EQ(r.part(1)->position(), second);
}

TEST(GunMaking, ReleaseHidesTheArrowButNotTheHand) {
    GunRig r;
    Vec3 home = r.part(0)->position();
    r.g.pressAt(home);
    // An open place away from the slot, so the release is a plain failed drag.
    r.g.moveTo(home + Vec3{0.5f, 2.5f, 0});
    // Switched on by hand, so there is something for the release to hide.
    r.gm().arrowIndicator->setActive(true);
    r.g.releaseAt(home + Vec3{0.5f, 2.5f, 0});
    EXPECT_FALSE(r.gm().arrowIndicator->activeSelf());
    EXPECT_TRUE(r.handAt(r.slot(0)->position(), 180));
}

TEST(GunMaking, ThePipeCanBeTakenOnlyOnceItHasArrived) {
    GunRig r;
    for (int i = 0; i <= r.lastPart(); ++i) r.placePart(i);
    // The first area to be coloured is ready as soon as the last part lands, while the pipe is
    // still on its way and cannot be held.
    EXPECT_TRUE(GunRig::colliderOn(r.colouring(0)));
    EXPECT_FALSE(GunRig::colliderOn(r.pipe()));
    r.g.frames(10); // on its way in
    r.g.pressAt(r.pipe()->position());
    EXPECT_FALSE(GameController::stop);
    r.g.releaseAt(r.pipe()->position());
    // Together with the ten frames above this makes 35, enough for the slide to end and the
    // collider to come on.
    r.g.frames(25);
    EXPECT_TRUE(GunRig::colliderOn(r.pipe()));
    r.g.pressAt(r.pipe()->position());
    EXPECT_TRUE(GameController::stop);
    EXPECT_EQ(r.level().heldItem(), r.pipe());
}

TEST(GunMaking, HoldingThePipeStillKeepsSprayingAndReleaseKeepsTheColour) {
    GunRig r;
    r.placeAllParts();
    Vec3 rest = r.pipe()->position();
    r.g.pressAt(rest);
    r.g.moveTo(r.pipeSprayingAt(0));
    float before = r.alpha(0);
    // Colour must grow with the passing frames and not with pointer events, otherwise a child
    // holding still would get nowhere.
    r.g.frames(40); // no pointer movement at all
    // 40 frames at 0.01 each make 0.40; the margin is half of one frame's step.
    EXPECT_NEAR(r.alpha(0) - before, 0.40f, 0.005f);

    float kept = r.alpha(0);
    // Letting go ends the spraying and sends the pipe home but must not reset the part, so
    // colouring can go on from the same alpha.
    r.g.releaseAt(r.pipeSprayingAt(0));
    EXPECT_FLOAT_EQ(r.alpha(0), kept);
    EXPECT_FALSE(r.pipe()->child(0)->activeSelf());
    EXPECT_FALSE(GunRig::colliderOn(r.pipe()->child(1)));
    EXPECT_FALSE(r.sprayLoopPlaying());
    EXPECT_EQ(r.pipe()->position(), rest);
    EXPECT_TRUE(GunRig::allOn(r.pipe(), eng::SortingLayer::Default));
    // Ten frames of spraying would add 0.10, so an unchanged alpha shows that the spray has really
    // stopped.
    r.g.frames(10);
    EXPECT_FLOAT_EQ(r.alpha(0), kept);
}

TEST(GunMaking, ThePipeStaysInsideItsArea) {
    GunRig r;
    r.placeAllParts();
    r.g.pressAt(r.pipe()->position());
    // Beyond the left and upper limits, so both coordinates are held: x at -5.17, where the pipe
    // also rests, and y at 2.89.
    r.g.moveTo({-8.5f, 4.5f, 0});
    EXPECT_EQ(r.pipe()->localPosition, (Vec3{-5.17f, 2.89f, 0}));
    r.g.moveTo({8.5f, -4.9f, 0});
    // To the right x is held at 3.0, while y follows the finger down to -4.9: each axis is limited
    // separately.
    EXPECT_FLOAT_EQ(r.pipe()->localPosition.x, 3.0f);
    EXPECT_NEAR(r.pipe()->localPosition.y, -4.9f, 0.02f);
}

TEST(GunMaking, HandleTwoTurnsOnlyAfterLayerOneIsFullAndNeitherTurnsTwice) {
    GunRig r;
    r.placeAllParts();
    r.sprayAll();
    r.clickNext();
    GunMaking& lv = r.level();

    r.g.click(lv.handle2->path());
    // Longer than the 60 frames of a turn, so a handle that had wrongly started would be seen
    // turned and filling.
    r.g.frames(70);
    EXPECT_FALSE(lv.filling());
    EXPECT_NEAR(GunRig::normalised(lv.handle2->eulerAngles().z), 0, 0.01f);

    r.g.click(lv.handle1->path());
    // Halfway through the turn, when a second click is most likely to do harm.
    r.g.frames(30);
    int ratchets = r.oneShots("btn_7");
    r.g.click(lv.handle1->path()); // turning: its collider is already off
    EXPECT_EQ(r.oneShots("btn_7"), ratchets);
    // Makes 70 frames since the first click: the turn is over and the first tank is filling.
    r.g.frames(40);
    EXPECT_TRUE(lv.filling());
    // A finished turn of handle 1 is not enough. Handle 2 stays off until the first tank is
    // completely full, which the loop below waits for.
    r.g.click(lv.handle2->path()); // layer 1 still filling
    EXPECT_FALSE(GunRig::colliderOn(lv.handle2));
    while (lv.filling()) r.g.frame();
    EXPECT_TRUE(GunRig::colliderOn(lv.handle2));
    EXPECT_FALSE(lv.next_Btn->activeSelf());
    EXPECT_EQ(lv.gunId(), 0);
}

TEST(GunMaking, TheRobotJumpsOnceUntilItsAnimationCallsRobot) {
    GunRig r;
    GameObject* robot = r.g.find("Robot");
    auto* animator = robot->getComponent<eng::Animator>();
    ASSERT_NE(animator, nullptr);
    r.g.click("Robot");
    EXPECT_EQ(r.oneShots("other_0"), 1);
    EXPECT_EQ(animator->currentState(), "RobotJump");
    // The collider is off during the jump, so the tap ten frames later plays no second sound and
    // does not restart the animation.
    EXPECT_FALSE(GunRig::colliderOn(robot));
    r.g.frames(10);
    r.g.click("Robot");
    EXPECT_EQ(r.oneShots("other_0"), 1);

    // The end of the jump calls Robot: idle again and tappable.
    r.g.frames(60);
    EXPECT_EQ(animator->currentState(), "Robot");
    EXPECT_TRUE(GunRig::colliderOn(robot));
    r.g.click("Robot");
    EXPECT_EQ(r.oneShots("other_0"), 2);
    // The level itself has no part to play in this: nothing was lifted.
    EXPECT_FALSE(GameController::stop);
}

// ---- content ---------------------------------------------------------------

namespace {

// A reference into the scene, not a copy, so a change to these fields is a change to the scene
// that gets loaded.
nlohmann::json& gunFields(nlohmann::json& scene) {
    return testing_support::componentOf(testing_support::objectAt(scene, "GunMaking"), "GunMaking");
}

struct BadGunCase {
    const char* name;
    // The first argument lies inside the second, so most cases need only the level's fields. The
    // whole scene is there for changes to other objects, such as the robot.
    std::function<void(nlohmann::json& level, nlohmann::json& scene)> spoil;
    const char* message; // empty: the scene loads
};

void PrintTo(const BadGunCase& c, std::ostream* os) { *os << c.name; }

class GunContent : public testing::TestWithParam<BadGunCase> {};

} // namespace

TEST_P(GunContent, RequiredContentIsCheckedAtLoad) {
    testing_support::GameHarness g;
    auto scene = testing_support::shippedScene("gun1");
    // Both arguments refer to the one local copy of the scene, which is spoiled before it is
    // loaded.
    GetParam().spoil(gunFields(scene), scene);
    std::string error = testing_support::loadError(g, scene, "gun1", 5);
    if (std::string(GetParam().message).empty()) {
        EXPECT_EQ(error, "");
    } else {
        // The error must contain the expected words and also the path of the scene file, so that a
        // mistake in the content can be traced.
        EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
        EXPECT_NE(error.find("scenes/gun1.json"), std::string::npos) << error;
    }
}

// The first case shows that a gun without handles is allowed, whereas a handle that is present
// must have its water layer. The remaining cases each break one rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, GunContent,
    testing::Values(BadGunCase{"NoHandlesIsFine", [](auto& l, auto&) { l.erase("handle1"), l.erase("handle2"); }, ""},
                    BadGunCase{"NoPartsToSpray", [](auto& l, auto&) { l["coloring_Parts"] = nlohmann::json::array(); },
                               "a built gun needs parts to spray"},
                    BadGunCase{"TooFewParts", [](auto& l, auto&) { l["gun_Equip"].erase(l["gun_Equip"].size() - 1); },
                               "gun_Equip needs"},
                    BadGunCase{"TooFewColours", [](auto& l, auto&) { l["colors_Mats"] = nlohmann::json::array(); },
                               "colors_Mats needs"},
                    BadGunCase{"NoSlots", [](auto& l, auto&) { l.erase("gun_Col"); }, "gun_Col"},
                    BadGunCase{"PipeOfAnotherName",
                               [](auto& l, auto&) {
                                   // Points at an object that does exist, so the reference
                                   // resolves and it is the name that gets refused.
                                   l["pipe"] = {{"ref", "Building/Parts/Body"}};
                               },
                               "named \"Pipe\""},
                    BadGunCase{"HandleWithoutWater", [](auto& l, auto&) { l.erase("waterLayer2"); }, "waterLayer2"},
                    BadGunCase{"NoNextButton", [](auto& l, auto&) { l.erase("next_Btn"); }, "Next button"},
                    BadGunCase{"OneScreen", [](auto& l, auto&) { l["screens"].erase(1); }, "two screens"},
                    BadGunCase{"BadMaterialKey", [](auto& l, auto&) { l["colors_Mats"][0]["shade"] = 1; },
                               "unknown spray material key"},
                    BadGunCase{"RobotWithoutAnimator",
                               [](auto&, auto& s) {
                                   // The animator belongs to the robot and not to the level's
                                   // fields, so the object is looked up by name in the whole
                                   // scene. The loops take references, as erasing from copies
                                   // would leave the scene as it was.
                                   for (auto& o : s["objects"])
                                       if (o["name"] == "Robot") {
                                           auto& cs = o["components"];
                                           // The size is read again on each pass, so the index
                                           // stays in range after the erase.
                                           for (std::size_t i = 0; i < cs.size(); ++i)
                                               if (cs[i]["type"] == "Animator") cs.erase(i);
                                       }
                               },
                               "Animator"}),
    [](const testing::TestParamInfo<BadGunCase>& i) { return i.param.name; });
