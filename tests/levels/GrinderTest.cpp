/*
 * Plays the plastic grinder with simulated touches and counted frames, then checks that scenes
 * with spoiled content are refused at load. GrinderRig starts the level with a chosen destination,
 * its moves carry the play forward, and the checks read the level, the hand, the sounds and the
 * statics of GameController, LoadingScene and GameManager. Those statics outlive a rig, so tests
 * build their own rig and, where a flag could already hold the expected value, set it first. The
 * screens depend on each other: grinding must end before melting, and melting before filling.
 * Times are counted at 60 frames a second.
 */
#include "engine/SceneLoader.hpp"
#include "support/SceneJson.hpp"
#include "levels/GrinderRig.hpp"
#include "levels/ToolDrag.hpp"

#include <fstream>
#include <functional>
#include <sstream>

using eng::GameObject;
using eng::Vec3;
using grinder_rig::GrinderRig;
using namespace tool_rig;

namespace {

eng::Animator* animator(GameObject* o) { return o->getComponent<eng::Animator>(); }
// An object without an Animator counts as not animating. A false result therefore proves little
// unless the same object is also seen animating elsewhere.
bool animating(GameObject* o) { return animator(o) && animator(o)->enabled(); }

} // namespace

// Everything a child does in the grinder, from the first piece to the loading
// screen bound for the level chosen in the selection.
TEST(Grinder, AllThreeScreensFromTheFirstPieceToTheChosenLevel) {
    // The 5 goes into SelectionScript::scene_Id before the level starts, and comes back at the end
    // as the scene the last Next leads to.
    GrinderRig r(5);
    PlasticGrander& lv = r.level();
    GameObject* sw = lv.button;
    EXPECT_EQ(lv.screenId(), 0);
    // Boxes are filled from index 7 down to 0, so the first one due is 7.
    EXPECT_EQ(lv.nextBox(), 7);
    EXPECT_FALSE(r.next()->activeSelf());
    EXPECT_FALSE(colliderOn(sw));

    // Grinding: each piece lands in the slot of its name.
    for (int i = 0; i < 9; ++i) {
        GameObject* p = r.piece(i);
        // Sounds are compared with the count taken just before, so each pass proves exactly one
        // new thud whatever was played earlier.
        int thuds = oneShots(r.g, "other_2");
        // A press without movement is checked first: it alone sends the hand to the hopper, stops
        // the piece's wobble and turns on the hopper's collider. The release on the spot ends that
        // drag before placePiece makes the real one.
        r.g.pressAt(p->position());
        EXPECT_TRUE(handAt(r.g, {-2.71f, 1.75f, 0}, 0)) << i;
        EXPECT_FALSE(animating(p)) << i;
        EXPECT_TRUE(colliderOn(r.hopper())) << i;
        r.g.releaseAt(p->position());
        r.placePiece(i);
        EXPECT_FALSE(p->activeSelf()) << i;
        EXPECT_TRUE(r.slot(p->name)->activeSelf()) << i;
        EXPECT_FALSE(colliderOn(p)) << i;
        EXPECT_EQ(oneShots(r.g, "other_2"), thuds + 1) << i;
        // The counter runs 1 to 8 and goes back to 0 with the ninth piece, which is also when the
        // switch can first be touched: i = 7 gives 8 and a dead switch, i = 8 gives 0 and a live
        // one.
        EXPECT_EQ(GameController::Counter, i < 8 ? i + 1 : 0) << i;
        EXPECT_EQ(colliderOn(sw), i == 8) << i;
    }
    // With the last piece in, the hand stops showing pieces and points at the switch.
    EXPECT_TRUE(handAt(r.g, {-3.04f, -1.05f, 0}, 90));

    // The switch: seven seconds of grinding, the heap full at the end.
    GameObject* content = r.hopper()->child(0);
    r.g.click(sw->path());
    EXPECT_FALSE(colliderOn(sw));
    EXPECT_TRUE(animating(lv.handle));
    EXPECT_EQ(generalLoop(r.g), "other_6");
    EXPECT_FALSE(handShown(r.g));
    // The press turns the switch to 0 degrees, and the end of grinding puts it back to -32. Both
    // sides of that later comparison go through normalised, so it does not matter whether the
    // engine reports -32 or 328.
    EXPECT_NEAR(normalised(sw->eulerAngles().z), 0, 1e-3f);
    // The particles mark the end of the sinking: 120 frames, two seconds, in which the content
    // goes down to y = -1.28. After that only its x changes, from -0.05 to 1.39.
    int sinking = r.waitUntil([&] { return lv.kch_Particles->activeSelf(); }, 200);
    EXPECT_NEAR(sinking, 120, 2);
    EXPECT_EQ(content->localPosition, (Vec3{-0.05f, -1.28f, 0}));
    int grinding = r.waitUntil([&] { return r.next()->activeSelf(); }, 400);
    // Both waits are added because they run back to back from the click: about 120 + 300 = 420
    // frames. The margin of 3 allows for a frame lost at each boundary.
    EXPECT_NEAR(sinking + grinding, 420, 3); // seven seconds from the press
    EXPECT_TRUE(near(content->localPosition, {1.39f, -1.28f, 0}));
    EXPECT_EQ(lv.kchra->localScale, (Vec3{1, 1, 0}));
    EXPECT_FALSE(lv.kch_Particles->activeSelf());
    EXPECT_EQ(generalLoop(r.g), "");
    EXPECT_NEAR(normalised(sw->eulerAngles().z), normalised(-32), 1e-3f);
    EXPECT_FALSE(animating(lv.handle));
    // One praise is given at the end of each screen, so this count reads 1 here, then 2 after
    // melting and 3 after filling.
    EXPECT_EQ(oneShots(r.g, "praise_11"), 1);

    // Melting.
    r.clickNext();
    EXPECT_EQ(lv.screenId(), 1);
    EXPECT_FALSE(lv.screens[0]->activeSelf());
    EXPECT_TRUE(lv.screens[1]->activeSelf());
    EXPECT_FALSE(r.next()->activeSelf());
    GameObject* box = r.box();
    // Kept from before the first touch, since the box must end up here again after pouring.
    Vec3 boxHome = box->localPosition;
    r.g.pressAt(box->position());
    EXPECT_TRUE(handAt(r.g, {1.43f, 0.7f, 0}, 0));
    EXPECT_FALSE(animating(box));
    r.g.releaseAt(box->position());
    r.g.drag(box->position(), r.bowl()->position(), 10);
    // The bowl takes the box for good: its collider goes off, so it cannot be lifted during the
    // pouring movements or afterwards.
    EXPECT_FALSE(colliderOn(box));
    EXPECT_EQ(oneShots(r.g, "other_11"), 1);
    // Thirty frames up and thirty tipping make 60, so 70 is just inside the pour, with the box
    // still held at its highest point.
    r.g.frames(70); // up to the tipping point and over
    EXPECT_TRUE(near(box->localPosition, {5.77f, 4.26f, 0}));
    EXPECT_NEAR(normalised(box->eulerAngles().z), normalised(-120), 0.5f);
    EXPECT_TRUE(box->child(0)->activeSelf());
    EXPECT_EQ(generalLoop(r.g), "other_14");
    EXPECT_FALSE(colliderOn(r.lighter()));
    // The lighter becoming touchable is the last event of the pouring, so everything checked below
    // has settled by then.
    r.waitUntil([&] { return colliderOn(r.lighter()); }, 400);
    EXPECT_TRUE(near(box->localPosition, boxHome));
    EXPECT_NEAR(normalised(box->eulerAngles().z), 0, 1e-3f);
    // The plastic changes place by scaling: the heap in the bowl has grown to its full 2 by 3
    // while the one in the box has shrunk to nothing. Exact comparison requires the end values
    // themselves, not something close.
    EXPECT_EQ(r.bowl()->child(0)->localScale, (Vec3{2, 3, 0}));
    EXPECT_EQ(box->child(1)->localScale, (Vec3{0, 0, 0}));
    EXPECT_FALSE(box->child(0)->activeSelf());
    EXPECT_TRUE(near(r.lighter()->localPosition, {-1.68f, -2.73f, 0}));

    GameObject* light = r.lighter();
    GameObject* fire = r.burner()->child(0);
    r.g.pressAt(light->position());
    // The flame comes on with the lift, before the lighter gets anywhere near the burner.
    EXPECT_TRUE(light->child(0)->activeSelf());
    EXPECT_TRUE(handAt(r.g, {1.19f, -3.19f, 0}, 180));
    // The drag is moved by hand so that it can stop as soon as the burner takes the lighter. Each
    // step is measured again from where the lighter is now, so the steps lengthen, and step 10
    // would land on the burner itself.
    for (int i = 1; i <= 10 && GameController::stop; ++i)
        r.g.moveTo(eng::lerp(light->position(), r.burner()->position(), i / 10.0f));
    // The drag is over while the finger is still down, so the release that follows must not send
    // the lighter home or undo the lighting.
    EXPECT_FALSE(GameController::stop);
    r.g.releaseAt(r.burner()->position());
    r.g.frames(40);
    EXPECT_EQ(oneShots(r.g, "other_8"), 1);
    EXPECT_EQ(fireLoop(r.g), "other_5");
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_TRUE(near(light->localPosition, {0.84f, -3.14f, 0}));
    r.g.frames(100); // back to its place, then away
    EXPECT_FALSE(light->child(0)->activeSelf());
    // Two animations start together here, while the one on the bowl's second child waits. Seeing
    // that one start later also proves that it has an Animator, which the false result below could
    // not show.
    EXPECT_TRUE(animating(r.bowl()->child(0)));
    EXPECT_TRUE(animating(r.bowl()->child(1)->child(0)));
    EXPECT_FALSE(animating(r.bowl()->child(1)));
    r.g.frames(30);
    // The lighter has left downwards: same x as its waiting place, y from -2.73 to -5.2.
    EXPECT_TRUE(near(light->localPosition, {-1.68f, -5.2f, 0}));
    // The routine: 4 s, then the melted plastic shows; 2 s more, it flows.
    r.g.frames(240);
    EXPECT_TRUE(animating(r.bowl()->child(1)));
    // Checked before the two further seconds so that the plastic cannot be flowing too early; the
    // 125 frames after it are those 120 and five to spare.
    EXPECT_FALSE(lv.pipe->child(0)->activeSelf());
    r.g.frames(125);
    EXPECT_TRUE(lv.pipe->child(0)->activeSelf());
    EXPECT_EQ(generalLoop(r.g), "other_12");
    r.waitUntil([&] { return r.next()->activeSelf(); }, 400);
    // Again one amount grows as another shrinks: the liquid box is at full scale and the melted
    // plastic in the bowl is at zero.
    EXPECT_EQ(lv.liquad_Box->child(0)->localScale, (Vec3{1, 1, 0}));
    EXPECT_EQ(r.bowl()->child(1)->child(0)->localScale, (Vec3{0, 0, 0}));
    EXPECT_FALSE(lv.pipe->child(0)->activeSelf());
    // The fire has to go out together with its loop. Filling uses the same fire loop for its
    // pouring sound, so it must be empty by then.
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(generalLoop(r.g), "");
    EXPECT_EQ(fireLoop(r.g), "");
    EXPECT_EQ(oneShots(r.g, "praise_11"), 2);

    // Filling: the belt, then eight boxes from the last to the first.
    r.clickNext();
    EXPECT_EQ(lv.screenId(), 2);
    EXPECT_FALSE(lv.screens[1]->activeSelf());
    EXPECT_TRUE(lv.screens[2]->activeSelf());
    EXPECT_TRUE(lv.screens[3]->activeSelf());
    // The machine stays dead until the belt is started, so no box can be filled on a standing
    // belt.
    EXPECT_FALSE(colliderOn(r.machine()));
    r.startBelt();
    // The belt's sound has the water loop to itself, so it can go on while each pour starts and
    // stops a sound on the fire loop.
    EXPECT_EQ(waterLoop(r.g), "other_15");
    EXPECT_TRUE(colliderOn(r.machine()));
    EXPECT_TRUE(handAt(r.g, {2.57f, -2.11f, 0}, 90));
    EXPECT_TRUE(animating(lv.belt_Btn->child(0)));
    for (int n = 0; n < 8; ++n) {
        // The pass number and the box index run in opposite directions: n = 0 fills box 7, n = 7
        // fills box 0. Camera stops go by n, box heights by k.
        int k = 7 - n;
        EXPECT_EQ(lv.nextBox(), k);
        int clicks = oneShots(r.g, "btn_0");
        r.g.click(r.machine()->path());
        EXPECT_EQ(oneShots(r.g, "btn_0"), clicks + 1) << n;
        // The collider goes off with the click, so a second touch cannot start another pour on the
        // same box.
        EXPECT_FALSE(colliderOn(r.machine())) << n;
        EXPECT_FALSE(handShown(r.g)) << n;
        EXPECT_EQ(animator(r.machine())->currentState(), "FillingBoxes") << n;
        // Filling does not start with the click: the machine's animation has to reach the point
        // where it calls the level, which is allowed 60 frames.
        r.waitUntil([&] { return lv.isFilling; }, 60);
        EXPECT_TRUE(lv.pouring_Particles->activeSelf()) << n;
        EXPECT_EQ(fireLoop(r.g), "other_12") << n;
        r.waitUntil([&] { return !lv.isFilling; }, 600);
        // Exact equality: the height must end on the listed value and not a fraction of a frame's
        // growth beyond it.
        EXPECT_EQ(r.fill(k)->size.y, lv.obj_Size[static_cast<std::size_t>(k)]) << n;
        EXPECT_FALSE(lv.pouring_Particles->activeSelf()) << n;
        EXPECT_EQ(fireLoop(r.g), "") << n;
        EXPECT_EQ(animator(r.machine())->currentState(), "PouringClose") << n;
        // After the last pass this is 0 - 1 = -1, meaning that no box is left. The value must not
        // be used as an index from then on.
        EXPECT_EQ(lv.nextBox(), k - 1) << n;
        // Eight boxes need only seven camera moves, one between each pair, so the eighth pass has
        // no entry in camera_Pos and is checked after the loop.
        if (n < 7) {
            r.waitUntil([&] { return colliderOn(r.machine()); }, 80);
            EXPECT_EQ(lv.camera->localPosition, lv.camera_Pos[static_cast<std::size_t>(n)]) << n;
            EXPECT_EQ(GameController::Counter, n + 1) << n;
            EXPECT_TRUE(handAt(r.g, r.machine()->position(), 180)) << n;
            EXPECT_FALSE(r.next()->activeSelf()) << n;
        }
    }
    // After the eighth the camera stays where it is and the belt stops.
    Vec3 last = lv.camera->localPosition;
    EXPECT_TRUE(r.next()->activeSelf());
    // Seven passes left the counter at 1 to 7; the eighth box resets it, as the ninth piece did in
    // grinding.
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_EQ(waterLoop(r.g), "");
    EXPECT_FALSE(animating(lv.belt_Btn->child(0)));
    EXPECT_EQ(oneShots(r.g, "praise_11"), 3);
    // Longer than the 80 frames a camera move was given above, so a move wrongly started after the
    // last box would show.
    r.g.frames(90);
    EXPECT_EQ(lv.camera->localPosition, last);
    EXPECT_FALSE(colliderOn(r.machine()));

    // The last Next goes to the chosen level through the loading screen, with its click.
    GameManager::showAds = false;
    int blips = oneShots(r.g, "btn_1");
    r.clickNext();
    // Build index 0 is the loading screen. The destination waits in LoadingScene::sceneIndex until
    // that screen loads it, which runUntilScene then follows.
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(LoadingScene::sceneIndex, 5);
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_EQ(oneShots(r.g, "btn_1"), blips + 1);
    ASSERT_TRUE(r.g.runUntilScene(5, 600));
}

TEST(Grinder, PlacedPiecesAndTheSwitchBeforeTheNinthPieceDoNothing) {
    GrinderRig r;
    r.placePiece(0);
    r.placePiece(1);
    // A placed piece is out of play.
    Vec3 placed = r.piece(0)->position();
    r.g.pressAt(placed);
    // GameController::stop is true while something is being dragged, so false after a press means
    // that nothing was picked up.
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.level().heldItem(), r.piece(1)); // the last lift is kept, as the kit does
    r.g.releaseAt(placed);
    // The switch, before the ninth piece.
    GameObject* sw = r.level().button;
    r.g.pressAt(sw->position() + Vec3{0.2f, 0.6f, 0});
    r.g.releaseAt(sw->position() + Vec3{0.2f, 0.6f, 0});
    EXPECT_EQ(generalLoop(r.g), "");
    // This is where the content starts, before any sinking, so the press on the switch has set
    // nothing in motion.
    EXPECT_EQ(r.hopper()->child(0)->localPosition, (Vec3{0, 0.05f, 0}));
    EXPECT_EQ(GameController::Counter, 2);
    for (int i = 2; i < 8; ++i) r.placePiece(i);
    EXPECT_EQ(GameController::Counter, 8);
    // Eight pieces are one short: the switch must still be off at this count and come on only with
    // the next piece.
    EXPECT_FALSE(colliderOn(sw));
    r.placePiece(8);
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_TRUE(colliderOn(sw));
}

TEST(Grinder, APieceWithNoSlotOfItsNameFollowsTheFingerAndComesBack) {
    GrinderRig r;
    GameObject* p = r.piece(4);
    // The slot is renamed in the running level because a scene in which a piece has no slot is
    // refused at load. The lookup by name then finds nothing over the hopper.
    r.slot(p->name)->name = "Lost";
    // Gives the piece an angle other than zero, so that coming back has a rotation to restore.
    p->localEulerAngles = {0, 0, 4};
    // Taken before the press, since lifting may change all three. The return is compared with
    // these values exactly.
    Vec3 home = p->localPosition, turned = p->eulerAngles(), scale = p->localScale;
    r.g.drag(p->position(), r.hopper()->position(), 10, false);
    EXPECT_TRUE(GameController::stop);
    EXPECT_TRUE(near(p->position(), r.level().pointerLocation()));
    // Without a matching slot the hopper must not end the drag or switch off the piece, even
    // though it is moving right over it.
    r.g.moveTo(r.hopper()->position() + Vec3{0.3f, 0.1f, 0}); // over the hopper and still moving
    EXPECT_TRUE(GameController::stop);
    EXPECT_TRUE(colliderOn(p));
    r.g.releaseAt(r.hopper()->position());
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(p->localPosition, home);
    EXPECT_EQ(p->eulerAngles(), turned);
    EXPECT_EQ(p->localScale, scale);
    EXPECT_FALSE(animating(p)); // no wobble once it has been lifted
    EXPECT_FALSE(handShown(r.g));
    EXPECT_EQ(GameController::Counter, 0);
}

TEST(Grinder, TheLighterComesBackWithoutItsFlameAndWaitsForTheBox) {
    GrinderRig r;
    r.placeAllPieces();
    r.grind();
    r.clickNext();
    GameObject* light = r.lighter();
    // Out of reach while the box pours and comes back.
    r.g.drag(r.box()->position(), r.bowl()->position(), 10);
    // Tries the lighter about every 30 frames for as long as the box is busy; the whole sequence
    // is 330 frames, or eleven tries.
    for (int f = 0; f < 330 && !colliderOn(light); f += 30) {
        r.g.frames(30);
        // Checked again after the frames have run: the lighter may have arrived in between, and a
        // click would then rightly light its flame.
        if (colliderOn(light)) break;
        r.g.click(light->path());
        EXPECT_FALSE(GameController::stop) << f;
        EXPECT_FALSE(light->child(0)->activeSelf()) << f;
    }
    r.waitUntil([&] { return colliderOn(light); }, 100);
    ASSERT_TRUE(colliderOn(light));
    // The box cannot be taken a second time.
    r.g.click(r.box()->path());
    EXPECT_FALSE(GameController::stop);

    Vec3 home = light->localPosition;
    // Lifted and let go away from the burner, which is the ordinary failed drag: flame out, back
    // to the same place, still touchable, and no fire.
    r.g.drag(light->position(), light->position() + Vec3{-1.5f, 2.5f, 0}, 6, false);
    EXPECT_TRUE(light->child(0)->activeSelf());
    r.g.releaseAt(light->position());
    EXPECT_FALSE(light->child(0)->activeSelf());
    EXPECT_EQ(light->localPosition, home);
    EXPECT_TRUE(colliderOn(light));
    EXPECT_FALSE(r.burner()->child(0)->activeSelf());
}

// Each step of the pouring starts as the one before ends: 0.5 s up to the
// bowl, 0.5 s tipping, 3 s pouring, 0.5 s back upright, 0.5 s home, and the
// lighter's 0.5 s slide before it can be taken.
TEST(Grinder, ThePouringStepsTakeTheirTimes) {
    GrinderRig r;
    r.placeAllPieces();
    r.grind();
    r.clickNext();
    GameObject* box = r.box();
    GameObject* light = r.lighter();
    // Copied before the pouring starts; the lighter leaving this point marks the beginning of its
    // slide.
    const Vec3 lighterHome = light->localPosition;
    r.g.pressAt(box->position());
    // Moving stops at the step on which the bowl takes the box, so the count of frames below
    // starts at that moment and not after leftover pointer moves.
    for (int i = 1; i <= 20 && GameController::stop; ++i)
        r.g.moveTo(eng::lerp(box->position(), r.bowl()->position(), i / 20.0f));
    // Fatal, because none of the times below would mean anything if the box had not been taken.
    ASSERT_FALSE(colliderOn(box)) << "on the bowl";
    r.g.releaseAt(r.bowl()->position());
    auto tilted = [&] { return std::abs(normalised(box->eulerAngles().z)) > 1e-3f; };
    const Vec3 up{5.77f, 4.26f, 0};
    // A step is recognised as ended by the first visible sign of the next one: the box has arrived
    // when it begins to tilt, and is upright when it begins to move off.
    struct Step {
        const char* what;
        std::function<bool()> ended;
        int frames;
    } steps[] = {
        {"up to the bowl", tilted, 30},
        {"tipping", [&] { return box->child(0)->activeSelf(); }, 30},
        {"pouring", [&] { return !box->child(0)->activeSelf(); }, 180},
        {"upright", [&] { return !near(box->localPosition, up); }, 30},
        {"home", [&] { return !near(light->localPosition, lighterHome); }, 30},
        {"the lighter's slide", [&] { return colliderOn(light); }, 30},
    };
    // The waits follow one another without a gap, so each count starts where the last one stopped.
    // Together they make 330 frames, 5.5 seconds. A sign that does not come within 400 frames
    // fails by its count.
    for (const Step& step : steps) {
        int took = r.waitUntil(step.ended, 400);
        EXPECT_NEAR(took, step.frames, 2) << step.what;
    }
    EXPECT_TRUE(near(light->localPosition, {-1.68f, -2.73f, 0}));
}

TEST(Grinder, ABoxRisesFourTenthsOfAUnitASecondWhileItFills) {
    GrinderRig r;
    r.playToFilling();
    r.startBelt();
    PlasticGrander& lv = r.level();
    r.g.click(r.machine()->path());
    r.waitUntil([&] { return lv.isFilling; }, 60);
    r.g.frame();
    const float before = r.fill(7)->size.y;
    // Makes sure there is room to grow: 30 frames add 0.2, so with more than 0.25 left the full
    // height cannot cut the measurement short.
    ASSERT_GT(lv.obj_Size[7] - before, 0.25f);
    r.g.frames(30);
    // 0.4 units a second over 30 of 60 frames is 0.2.
    EXPECT_NEAR(r.fill(7)->size.y - before, 0.4f * 30 / 60, 1e-3f);
    EXPECT_TRUE(lv.isFilling);
}

TEST(Grinder, ABoxAlreadyFullFinishesInItsFirstFillingFrameAtExactlyItsHeight) {
    GrinderRig r;
    r.playToFilling();
    r.startBelt();
    PlasticGrander& lv = r.level();
    // The size is forced before the click, so the first filling step already finds the box full
    // and has to set it to the listed height instead of adding to it.
    r.fill(7)->size.y = 9.5f;
    r.g.click(r.machine()->path());
    r.waitUntil([&] { return lv.pouring_Particles->activeSelf(); }, 60);
    // ActiveObject came from the animation, after this frame's filling step:
    // the next frame's step finds the box full.
    EXPECT_TRUE(lv.isFilling);
    // A single frame is enough to finish: filling off, particles off, height exact, and the next
    // box due is 6.
    r.g.frame();
    EXPECT_FALSE(lv.isFilling);
    EXPECT_EQ(r.fill(7)->size.y, lv.obj_Size[7]);
    EXPECT_EQ(lv.nextBox(), 6);
    EXPECT_FALSE(lv.pouring_Particles->activeSelf());
}

TEST(Grinder, TheLastNextLeadsToTheChosenLevelOrBackToTheSelection) {
    struct Case {
        // Choices 5, 8, 1 and 3 lead to themselves. 0 is the loading screen, and -4 and 99 are no
        // level either, so these three fall back to 2, the selection.
        int chosen, next;
    } cases[] = {{5, 5}, {8, 8}, {1, 1}, {3, 3}, {0, 2}, {-4, 2}, {99, 2}};
    for (const Case& c : cases) {
        GrinderRig r(c.chosen);
        PlasticGrander& lv = r.level();
        // NEXTSCREEN is called directly, so no screen has to be played: two calls go from screen 0
        // to 2, and the third leaves the level and sets the screen back to 0.
        lv.NEXTSCREEN();
        lv.NEXTSCREEN();
        EXPECT_EQ(lv.screenId(), 2);
        lv.NEXTSCREEN();
        EXPECT_EQ(lv.screenId(), 0) << c.chosen;
        EXPECT_EQ(LoadingScene::sceneIndex, c.next) << c.chosen;
        // The load is only pending, as no frame has run since the call; the level can therefore
        // still be read above.
        EXPECT_TRUE(r.g.rt().scenes().hasPendingLoad()) << c.chosen;
    }
}

// ---- content ---------------------------------------------------------------

namespace {

using testing_support::componentOf;
using testing_support::objectAt;

struct BadCase {
    const char* name;
    const char* scene;
    // Edits the parsed scene in place, before it is handed to the loader.
    std::function<void(nlohmann::json& scene)> spoil;
    const char* message; // empty: the scene loads
};

class LevelContent : public testing::TestWithParam<BadCase> {};

// Returns a reference into the given scene, so changes made through it are changes to that scene.
nlohmann::json& grinder(nlohmann::json& s) { return componentOf(objectAt(s, "Controller"), "PlasticGrander"); }

} // namespace

TEST_P(LevelContent, WhatTheLevelIndexesIsCheckedAtLoad) {
    testing_support::GameHarness g;
    ASSERT_EQ(g.rt().scenes().loadBuildList(), "");
    const BadCase& c = GetParam();
    // A separate copy for this case, so the damage done by one case does not reach the next.
    auto scene = testing_support::shippedScene(c.scene);
    c.spoil(scene);
    std::string file = std::string("scenes/") + c.scene + ".json";
    std::string error = testing_support::loadError(g, scene, c.scene, 3);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(error, "");
    } else {
        // Only part of the error has to match, but it must also name the scene file, so that
        // whoever edits the content can find the place.
        EXPECT_NE(error.find(c.message), std::string::npos) << "error: " << error;
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

// The first two cases load the scenes unspoiled, which shows that the errors in the others come
// from their single change. Case names become test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelContent,
    testing::Values(BadCase{"GrinderAsShipped", "grinder", [](auto&) {}, ""},
                    BadCase{"ToolDragAsShipped", "tooldrag", [](auto&) {}, ""},
                    BadCase{"EightPieces", "grinder", [](auto& s) { grinder(s)["grander_Equip"].erase(3); },
                            "/grander_Equip: the grinder takes exactly 9 waste pieces"},
                    BadCase{"APieceWithoutASlot", "grinder",
                            [](auto& s) { objectAt(s, "Grinding/Hopper/Content/Duck")["name"] = "Goose"; },
                            "/grander_Equip/4: the hopper content has no slot named 'Duck'"},
                    BadCase{"TwoPiecesOfOneName", "grinder",
                            [](auto& s) {
                                // A piece already in the list is entered a second time in place of
                                // another, so the count stays at nine and the check for equal
                                // names is the one that answers.
                                grinder(s)["grander_Equip"][2] = {{"ref", "Grinding/Pieces/Tub"}};
                            },
                            "two waste pieces are named 'Tub'"},
                    BadCase{"SevenBoxes", "grinder", [](auto& s) { grinder(s)["boxes"].erase(0); },
                            "/boxes: the belt needs 8 boxes"},
                    BadCase{"AHeightMissing", "grinder", [](auto& s) { grinder(s)["obj_Size"].erase(7); },
                            "/obj_Size: obj_Size needs a full height for each of the 8 boxes"},
                    BadCase{"SixCameraStops", "grinder", [](auto& s) { grinder(s)["camera_Pos"].erase(6); },
                            "/camera_Pos: camera_Pos needs 7 stops"},
                    BadCase{"ThreeScreens", "grinder", [](auto& s) { grinder(s)["screens"].erase(3); },
                            "/screens: the grinder needs 4 screens"},
                    BadCase{"BoxOfAnotherName", "grinder",
                            [](auto& s) {
                                // The object is renamed and the reference moved along with it.
                                // Otherwise the reference would lead nowhere and the name check
                                // would not be what is exercised. The lighter's case does the
                                // same.
                                objectAt(s, "Melting/BoxDock/KachraBox")["name"] = "Crate";
                                grinder(s)["kchra_Box"] = {{"ref", "Melting/BoxDock/Crate"}};
                            },
                            "must be named \"KachraBox\""},
                    BadCase{"LighterOfAnotherName", "grinder",
                            [](auto& s) {
                                objectAt(s, "Melting/LighterDock/Lighter")["name"] = "Match";
                                grinder(s)["lighter"] = {{"ref", "Melting/LighterDock/Match"}};
                            },
                            "must be named \"Lighter\""},
                    BadCase{"MachineWithoutPouringClose", "grinder",
                            [](auto& s) {
                                // States are removed by position, so this case and the next rely
                                // on the shipped order: FillingBoxes first, PouringClose second.
                                componentOf(objectAt(s, "CameraRig/FillingRig/Machine"), "Animator")["states"].erase(1);
                            },
                            "state \"PouringClose\""},
                    BadCase{"MachineWithoutFillingBoxes", "grinder",
                            [](auto& s) {
                                componentOf(objectAt(s, "CameraRig/FillingRig/Machine"), "Animator")["states"].erase(0);
                            },
                            "a state \"FillingBoxes\""},
                    BadCase{"ABoxWithNoBelt", "tooldrag",
                            [](auto& s) { objectAt(s, "Crate3/Box")["override"]["ToolDrag"].erase("col_Obj"); },
                            "/objects/8/children/0/override/ToolDrag/col_Obj: a \"Box\" needs col_Obj"},
                    BadCase{"ABinWithNoPlace", "tooldrag",
                            [](auto& s) { objectAt(s, "Bin2/Dustbin")["override"]["ToolDrag"].erase("col_Obj"); },
                            "a \"Dustbin\" needs col_Obj"},
                    BadCase{"AnExitToTheLoadingScreen", "tooldrag",
                            [](auto& s) { componentOf(objectAt(s, "Controller"), "LevelExit")["scene"] = 0; },
                            "/scene: scene must be the build index"}),
    [](const testing::TestParamInfo<BadCase>& i) { return i.param.name; });
