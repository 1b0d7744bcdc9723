/*
 * Drives the shared drag-and-drop code with simulated presses, moves and releases, and checks
 * where the item ends up, its layer, scale, rotation, colliders and sounds. The static flag
 * GameController::stop runs through the tests: a press that lifts an item sets it, and an accepted
 * drop or a release clears it. The first group of tests plays on the gun workshop through GunRig.
 * The second builds ProbeRig, whose KitProbe hands the kit one item and one target, so that each
 * setting can be tried alone. KitProbe counts its drop tests and acceptances, which shows in which
 * frames the kit asked.
 */
#include "engine/SceneLoader.hpp"
#include "levels/DragKit.hpp"
#include "levels/GunRig.hpp"

using eng::GameObject;
using eng::Vec3;
using gun_rig::GunRig;

// ---- the kit in the gun workshop, the level that uses every one of its steps ----

TEST(DragKit, APressOnNothingLeavesStopFalseAndTheTouchIsIgnored) {
    GunRig r;
    Vec3 home = r.part(0)->position();
    r.g.pressAt({-7.5f, 4.2f, 0});
    EXPECT_FALSE(GameController::stop);
    r.g.moveTo(home); // sliding onto a part later does not pick it up
    r.g.moveTo(home + Vec3{1, 1, 0});
    r.g.releaseAt(home + Vec3{1, 1, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.part(0)->position(), home);
    EXPECT_EQ(r.level().heldItem(), nullptr);
}

TEST(DragKit, AnItemIsAcceptedTheMomentItOverlapsAndTheRestOfTheTouchIsIgnored) {
    GunRig r;
    GameObject* part = r.part(0);
    GameObject* slot = r.slot(0);
    Vec3 from = part->position(), to = slot->position();
    r.g.pressAt(from);
    // Fatal, because the loop below runs only while stop is true; without a lift it would make no
    // move at all.
    ASSERT_TRUE(GameController::stop);
    EXPECT_TRUE(GunRig::colliderOn(slot)); // the lift arms the target
    EXPECT_TRUE(GunRig::allOn(part, eng::SortingLayer::Mold));
    EXPECT_EQ(part->localScale, (Vec3{0.8f, 0.8f, 0}));
    int step = 0;
    for (; step < 40 && GameController::stop; ++step) {
        // Each pass moves the finger a fortieth of the way, so the first goes to 1/40 and the last
        // to the slot's centre.
        r.g.moveTo(eng::lerp(from, to, (step + 1) / 40.0f));
        // Not yet taken: it is exactly under the finger and not touching the slot.
        if (GameController::stop) {
            EXPECT_EQ(part->position(), r.level().pointerLocation());
            EXPECT_FALSE(part->getComponent<eng::BoxCollider2D>()->bounds().intersects(
                slot->getComponent<eng::BoxCollider2D>()->bounds()));
        }
    }
    ASSERT_FALSE(GameController::stop) << "never accepted";
    // The increment still runs after the accepting move, so step is the number of moves made:
    // below 40 means the finger had come at most 39/40 of the way.
    EXPECT_LT(step, 40); // well before the finger reached the slot's centre
    EXPECT_FALSE(GunRig::colliderOn(part));
    EXPECT_FALSE(GunRig::colliderOn(slot));
    EXPECT_TRUE(GunRig::allOn(part, eng::SortingLayer::Mold)); // until it lands
    EXPECT_FALSE(r.hand()->activeSelf());
    EXPECT_EQ(r.oneShots("other_8"), 1);

    // The finger goes on and lets go far away: the part flies to the slot regardless.
    r.g.moveTo({-7, -4, 0});
    r.g.releaseAt({-7, -4, 0});
    // Enough frames for the flight to end; only then is the part hidden, at the slot's position,
    // and the slot's own sprite shown.
    r.g.frames(30);
    EXPECT_EQ(r.oneShots("other_8"), 1);
    EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(part->position(), to);
    EXPECT_EQ(part->localScale, (Vec3{1, 1, 0}));
    EXPECT_TRUE(GunRig::allOn(part, eng::SortingLayer::Default));
    EXPECT_TRUE(GunRig::sprite(slot)->enabled());
}

TEST(DragKit, LetGoElsewhereTheItemComesBackExactlyAtOnce) {
    GunRig r;
    GameObject* part = r.part(0);
    // A rotation and an uneven scale of its own, so that putting back a default instead of the
    // remembered values would show.
    part->localEulerAngles = {0, 0, 17.5f};
    part->localScale = {0.93f, 1.07f, 1};
    Vec3 home = part->position();
    Vec3 turned = part->eulerAngles();
    r.g.pressAt(home);
    // The lift turns the part upright, which is why the release has a rotation to restore.
    EXPECT_NEAR(GunRig::normalised(part->eulerAngles().z), 0, 1e-4f);
    r.g.moveTo(home + Vec3{2, 3, 0});
    r.g.moveTo(home + Vec3{3, 3.5f, 0});
    r.g.releaseAt(home + Vec3{3, 3.5f, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(r.level().heldItem(), nullptr);
    EXPECT_EQ(part->position(), home);
    EXPECT_EQ(part->eulerAngles(), turned);
    EXPECT_EQ(part->localScale, (Vec3{0.93f, 1.07f, 1}));
    EXPECT_TRUE(GunRig::allOn(part, eng::SortingLayer::Default));
    EXPECT_TRUE(GunRig::colliderOn(part)); // it can be taken again
    r.g.frames(5);
    EXPECT_EQ(part->position(), home); // no tween carries it anywhere
}

TEST(DragKit, APartLetGoAwayFromItsSlotSaysTryAgainButATapOrAPutDownPipeDoesNot) {
    GunRig r;
    // Built from the kit's constant, so the test follows if the sound's number changes.
    const std::string tryAgain = "other_" + std::to_string(DragKit::kTryAgainSound);
    GameObject* part = r.part(0);
    Vec3 home = part->position();
    // The press is off the part's centre, so the part does shift to the finger by 0.2 and 0.1;
    // that shift alone must not count as a miss.
    r.g.pressAt(home + Vec3{0.2f, 0.1f, 0});
    r.g.releaseAt(home + Vec3{0.2f, 0.1f, 0});
    EXPECT_EQ(r.oneShots(tryAgain), 0) << "a tap is not a miss";

    r.g.drag(home, home + Vec3{2, 3, 0}, 6);
    EXPECT_EQ(part->position(), home);
    EXPECT_EQ(r.oneShots(tryAgain), 1);

    r.placePart(0);
    EXPECT_EQ(r.oneShots(tryAgain), 1) << "a part that lands is no miss";

    // Part 0 is already in place, and lastPart() is itself an index to place, hence the start at 1
    // and the <=.
    for (int i = 1; i <= r.lastPart(); ++i) r.placePart(i);
    r.g.frames(32);
    r.g.drag(r.pipe()->position(), r.pipe()->position() + Vec3{3, 2, 0}, 6);
    EXPECT_EQ(r.oneShots(tryAgain), 1) << "the pipe is put down, not missed";
}

TEST(DragKit, AListItemIsTestedOnlyInFramesInWhichItMoved) {
    GunRig r;
    GameObject* part = r.part(0);
    GameObject* slot = r.slot(0);
    // 3.2 below the slot's centre is still clear of it: the part arrives here without being
    // accepted, as the check on stop after the drag confirms.
    Vec3 near = slot->position() + Vec3{0, -3.2f, 0};
    // With false as the last argument the finger stays down at the end, so the part is still held
    // for the steps that follow.
    r.g.drag(part->position(), near, 8, false);
    ASSERT_TRUE(GameController::stop);
    // The slot comes to the still part: no test runs, nothing is accepted.
    slot->setPosition(part->position());
    r.g.frames(5);
    EXPECT_TRUE(GameController::stop);
    EXPECT_TRUE(GunRig::colliderOn(part));
    // The smallest move runs the test.
    r.g.moveTo(near + Vec3{0.05f, 0, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_FALSE(GunRig::colliderOn(part));
}

TEST(DragKit, TheSettingsPopupFreezesADragAndTheNextPressContinuesIt) {
    GunRig r;
    GameObject* part = r.part(0);
    Vec3 home = part->position();
    Vec3 lifted = home + Vec3{1, 2, 0};
    r.g.drag(home, lifted, 4, false);
    // While this static flag is set, moves and releases do not reach the drag. It has to be
    // cleared again before the next press, or that press would be ignored as well.
    GameManager::is_Setting = true;
    r.g.moveTo(lifted + Vec3{2, 0, 0});
    EXPECT_EQ(part->position(), lifted);
    r.g.releaseAt(lifted + Vec3{2, 0, 0});
    EXPECT_TRUE(GameController::stop); // still held: the release was not taken
    EXPECT_EQ(part->position(), lifted);
    GameManager::is_Setting = false;

    // The next press is no new lift: the part jumps to the finger and follows it.
    Vec3 elsewhere{-6.5f, 3.5f, 0};
    r.g.pressAt(elsewhere);
    EXPECT_EQ(part->position(), r.level().pointerLocation());
    // The item was never let go as far as the kit knows, so the same part is still held and the
    // release below sends it to its first home, not to where it was frozen.
    EXPECT_EQ(r.level().heldItem(), part);
    r.g.releaseAt(elsewhere);
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(part->position(), home);
}

TEST(DragKit, AQuickTapPutsTheItemBackWithItsRotationAndScale) {
    GunRig r;
    GameObject* part = r.part(0);
    part->localEulerAngles = {0, 0, -12};
    Vec3 home = part->position();
    Vec3 scale = part->localScale;
    Vec3 turned = part->eulerAngles();
    r.g.pressAt(home + Vec3{0.3f, 0.2f, 0});
    EXPECT_EQ(part->position(), r.level().pointerLocation()); // carried in the press frame
    r.g.releaseAt(home + Vec3{0.3f, 0.2f, 0});
    EXPECT_EQ(part->position(), home);
    EXPECT_EQ(part->eulerAngles(), turned);
    EXPECT_EQ(part->localScale, scale);
    EXPECT_FALSE(GameController::stop);
}

TEST(DragKit, EveryLiftPlaysAPickUpSoundAtTheFinger) {
    GunRig r;
    Vec3 home = r.part(0)->position();
    for (int i = 0; i < 6; ++i) {
        r.g.pressAt(home);
        r.g.releaseAt(home);
    }
    // A lift may play either of the two clips, so only their sum is fixed: six lifts, six sounds.
    EXPECT_EQ(r.oneShots("btn_0") + r.oneShots("btn_1"), 6);
}

// ---- the kit's other settings, on a small level made for the purpose ----

namespace {

// A level with one item and one target, set up like any of the levels.
class KitProbe : public DragKit {
public:
    enum class Form { Overlap, Region };
    struct Setup {
        bool localRemember = true;
        bool tweenScale = true;
        bool ownTarget = false; // tested every frame once it moved
        Form form = Form::Overlap;
        int accept = 2; // 0 settle-when-true, 1 disarm-when-true, 2 once
    };
    // The base is built before the member setup exists, so settingsFor is static and works from
    // the argument alone.
    explicit KitProbe(Setup s) : DragKit(settingsFor(s)), setup(s) {}

    GameObject* item = nullptr;
    GameObject* target = nullptr;
    Setup setup;
    // Counts every call of dropTests, hit or not, while accepted counts only the hits.
    int tests = 0;
    int accepted = 0;

    // takeLocation has to come first, since touched compares the item with the stored location. A
    // hit lifts the item with a rotation of 30 degrees and a scale of 1.2, the values the tests
    // look for.
    void OnTouchBegin() override {
        takeLocation();
        if (touched(item)) CommonDownMethod(item, target, {0, 0, 30}, {1.2f, 1.2f});
    }
    // The result tells the kit when to ask again: true means only in frames in which the item
    // moved, false means every frame once it has moved. The overlap form also needs the item's own
    // collider to be on; the region form does not look at it.
    bool dropTests(GameObject* it) override {
        ++tests;
        bool hit = setup.form == Form::Region ? insideRegion(it, target) : colliderOn(it) && overlapping(it, target);
        if (hit) {
            // The form without a flag goes with Accept::Once. The other two pass true, and what
            // that means depends on the accept setting.
            if (setup.accept == 2) DragCollision(it, target);
            else DragCollision(it, target, true);
            ++accepted;
        }
        return !setup.ownTarget;
    }
    static bool region(const GameObject* it, const GameObject* t) { return insideRegion(it, t); }
    static bool overlap(const GameObject* a, const GameObject* b) { return overlapping(a, b); }
    // Sets the location by hand, so a point can be tested without any pointer input or frame.
    bool hits(Vec3 p) {
        location = p;
        return touched(item);
    }
    // Hold-to-scroll, as the levels with scroll buttons use it.
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    bool isLeft = false, isRight = false;
    // The pointer is read first, then pressScroll reports through isLeft and isRight which button
    // was hit.
    bool pressButtons() {
        takeLocation();
        return pressScroll(left, right, isLeft, isRight);
    }
    void scroll(GameObject* view, float speed) { scrollX(view, speed); }

private:
    // Turns the plain values of Setup into the kit's settings; any accept value other than 0 or 1
    // becomes Once.
    static Settings settingsFor(Setup s) {
        Settings out;
        out.remember = s.localRemember ? Remember::Local : Remember::World;
        out.tweenLiftScale = s.tweenScale;
        out.accept = s.accept == 0 ? Accept::SettleWhenTrue : s.accept == 1 ? Accept::DisarmWhenTrue : Accept::Once;
        return out;
    }
};

// The holder's offset keeps local and world positions apart: the item is at (-3, -1) locally but
// at (-2, -0.5) in the world. The target's collider starts disabled, so a test can see the lift
// arm it, and the inactive Shadow shows whether hidden children change layer too.
const char* kProbeObjects = R"({
  "name": "Probe",
  "children": [
    { "name": "Main Camera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
    { "name": "Holder", "position": [1, 0.5],
      "children": [
        { "name": "Item", "position": [-3, -1], "rotation": [0, 0, 10], "scale": [0.9, 0.9, 1],
          "components": [ { "type": "SpriteRenderer", "size": [1, 1] }, { "type": "BoxCollider2D" } ],
          "children": [ { "name": "Shadow", "active": false,
                          "components": [ { "type": "SpriteRenderer", "size": [1, 0.3] } ] } ] } ] },
    { "name": "Target", "position": [3, 0],
      "components": [ { "type": "SpriteRenderer", "size": [1, 1] }, { "type": "BoxCollider2D", "enabled": false } ] }
  ]
})";

struct ProbeRig {
    testing_support::GameHarness g;
    KitProbe* probe = nullptr;
    GameObject* item = nullptr;
    GameObject* target = nullptr;

    explicit ProbeRig(KitProbe::Setup s) {
        eng::SceneTemplate sceneTemplate{"Probe", "templates/Probe.json", nlohmann::json::parse(kProbeObjects)};
        GameObject* root = g.rt().scenes().instantiate(sceneTemplate); // no scene: kept alive
        item = root->findPath("Holder/Item");
        target = root->findPath("Target");
        probe = root->addComponent<KitProbe>(s);
        // Item and target must be set before the first press, because OnTouchBegin and dropTests
        // pass them straight to the kit.
        probe->item = item;
        probe->target = target;
        g.frame();
    }
};

} // namespace

TEST(DragKitSettings, ALiftScaleTweenStillRunningAtReleaseIsStopped) {
    ProbeRig r({.localRemember = true, .tweenScale = true});
    Vec3 local = r.item->localPosition;
    Vec3 turned = r.item->eulerAngles();
    r.g.pressAt(r.item->position());
    ASSERT_TRUE(GameController::stop);
    EXPECT_TRUE(GunRig::allOn(r.item, eng::SortingLayer::Mold)); // the hidden shadow too
    EXPECT_TRUE(GunRig::colliderOn(r.target));
    EXPECT_NEAR(r.item->eulerAngles().z, 30, 1e-4f);
    r.g.frame(); // 2 of the tween's 6 frames
    // The scale goes from 0.9 to 1.2 in 6 frames, so after 2 of them it is about 0.9 + 0.3 * 2 / 6
    // = 1.0, strictly between the ends.
    EXPECT_GT(r.item->localScale.x, 0.9f);
    EXPECT_LT(r.item->localScale.x, 1.2f);
    r.g.releaseAt(r.item->position());
    EXPECT_EQ(r.item->localScale, (Vec3{0.9f, 0.9f, 1}));
    EXPECT_EQ(r.item->localPosition, local);
    EXPECT_EQ(r.item->eulerAngles(), turned);
    EXPECT_TRUE(GunRig::allOn(r.item, eng::SortingLayer::Default));
    r.g.frames(10);
    EXPECT_EQ(r.item->localScale, (Vec3{0.9f, 0.9f, 1})); // the tween does not come back
}

TEST(DragKitSettings, ALiftScaleTweenRunsItsTenthOfASecondLinearly) {
    ProbeRig r({.tweenScale = true});
    r.g.pressAt(r.item->position());
    float seen[7];
    // The scale is read before the frame runs. The press has already played one frame, so the
    // readings go 0.95, 1.0, 1.05, 1.1 and so on in steps of 0.05, and the loop runs past the end
    // of the tween.
    for (int f = 0; f < 7; ++f) seen[f] = r.item->localScale.x, r.g.frame();
    EXPECT_NEAR(seen[1] - seen[0], seen[3] - seen[2], 1e-4f);
    EXPECT_FLOAT_EQ(r.item->localScale.x, 1.2f);
    // The lift scale is given with x and y only, so z runs down to 0.
    EXPECT_FLOAT_EQ(r.item->localScale.z, 0.0f);
}

TEST(DragKitSettings, AnItemWithATargetOfItsOwnIsTestedEveryFrameOnceItMoved) {
    for (bool own : {false, true}) {
        ProbeRig r({.ownTarget = own, .form = KitProbe::Form::Region});
        Vec3 start = r.item->position();
        r.g.pressAt(start); // compared with (0, 0, 0): a move
        EXPECT_EQ(r.probe->tests, 1);
        r.g.moveTo(start + Vec3{0.5f, 0, 0});
        EXPECT_EQ(r.probe->tests, 2);
        r.g.frames(4); // held still
        // One test for the press and one for the move make 2; the four still frames add 4 more
        // only when the item has its own target.
        EXPECT_EQ(r.probe->tests, own ? 6 : 2) << (own ? "own target" : "list item");
        r.g.releaseAt(start + Vec3{0.5f, 0, 0});
    }
}

TEST(DragKitSettings, TheRegionTestIsStrictOnAllFourSides) {
    ProbeRig r({});
    // Offsets of the item from the target. The region is lopsided, from -0.4 to 1 across and from
    // -1 to 1 up and down, and the limits themselves are outside.
    struct Case {
        float dx, dy;
        bool in;
    } cases[] = {{0, 0, true},     {-0.39f, 0, true}, {-0.4f, 0, false}, {0.99f, 0, true}, {1, 0, false},
                 {0, 0.99f, true}, {0, 1, false},     {0, -0.99f, true}, {0, -1, false},   {0.99f, 0.99f, true}};
    Vec3 t = r.target->position();
    for (const Case& c : cases) {
        r.item->setPosition({t.x + c.dx, t.y + c.dy, 0});
        EXPECT_EQ(KitProbe::region(r.item, r.target), c.in) << c.dx << ", " << c.dy;
    }
}

TEST(DragKitSettings, BoundsThatOnlyTouchOverlapAndAnEdgeTouchHits) {
    ProbeRig r({});
    // At scale 1 the item's box is one unit wide like the target's. At x = 2 it spans 1.5 to 2.5
    // and just touches the target's left edge; at 1.75 it ends at 2.25, a gap of 0.25.
    r.item->localScale = {1, 1, 1};
    r.target->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    r.target->setPosition({3, 0, 0}); // bounds x 2.5..3.5, y -0.5..0.5
    struct Case {
        Vec3 item;
        bool itemOn, overlap;
    } cases[] = {{{2, 0, 0}, true, true},
                 {{2, 1, 0}, true, true},
                 {{1.75f, 0, 0}, true, false},
                 {{2, 1.25f, 0}, true, false},
                 {{2.5f, 0, 0}, false, false}};
    // The last case puts the boxes well into each other but turns the item's collider off, and
    // that alone makes the answer false.
    for (const Case& c : cases) {
        r.item->setPosition(c.item);
        r.item->getComponent<eng::BoxCollider2D>()->setEnabled(c.itemOn);
        EXPECT_EQ(KitProbe::overlap(r.item, r.target), c.overlap) << c.item.x << ", " << c.item.y;
    }
    r.item->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    r.item->setPosition({0, 0, 0});
    // The bottom right corner of the item's box, which counts as a hit; the next point is 0.125
    // below it.
    EXPECT_TRUE(r.probe->hits({0.5f, -0.5f, 0}));
    EXPECT_FALSE(r.probe->hits({0.5f, -0.625f, 0}));
}

TEST(DragKitSettings, TheFlaggedAcceptFormsReadTheirFlagOppositeWays) {
    // Settle-when-true: false takes the item out of play and keeps it lifted;
    // disarm-when-true: true takes it out of play, false settles it.
    for (int form : {0, 1}) {
        ProbeRig r({.accept = form});
        r.g.drag(r.item->position(), r.target->position(), 10, false);
        ASSERT_EQ(r.probe->accepted, 1);
        EXPECT_FALSE(GameController::stop);
        EXPECT_FALSE(GunRig::colliderOn(r.item));
        EXPECT_FALSE(GunRig::colliderOn(r.target));
        // The probe accepts with true.
        EXPECT_TRUE(GunRig::allOn(r.item, form == 0 ? eng::SortingLayer::Default : eng::SortingLayer::Mold));
        // Called directly on the item already accepted, to take the other branch without a second
        // drag. In the settle-when-true form the layer goes from Default back to Mold, so false
        // sets the lifted layer and does not merely leave it.
        r.probe->DragCollision(r.item, r.target, false);
        EXPECT_TRUE(GunRig::allOn(r.item, form == 0 ? eng::SortingLayer::Mold : eng::SortingLayer::Default));
        EXPECT_EQ(r.probe->heldItem(), r.item); // accepting does not forget the item
    }
}

TEST(DragKitSettings, TheFingerDoesNotCarryTheBrush) {
    ProbeRig r({.localRemember = false});
    // The name is what keeps the item from being carried, so its spelling matters here. The press
    // still takes hold of it, as stop shows.
    r.item->name = "Bursh";
    Vec3 home = r.item->position();
    r.g.pressAt(home);
    r.g.moveTo(home + Vec3{2, 1, 0});
    EXPECT_EQ(r.item->position(), home);
    EXPECT_TRUE(GameController::stop);
    r.g.releaseAt(home + Vec3{2, 1, 0});
    EXPECT_EQ(r.item->position(), home);
}

TEST(DragKitSettings, HoldToScrollPrefersLeftSetsStopAndMovesTheViewByFrameTime) {
    ProbeRig r({});
    // The item and the target stand in for the two buttons; they overlap here.
    r.probe->left = r.item;
    r.probe->right = r.target;
    r.target->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    r.target->setPosition(r.item->position());
    r.g.rt().input().mouseDown(r.g.screenOf(r.item->position()));
    r.g.rt().input().beginFrame(); // the pointer only: no frame, so the probe lifts nothing
    // Both buttons lie under the pointer, and only the left one is reported.
    EXPECT_TRUE(r.probe->pressButtons());
    EXPECT_TRUE(r.probe->isLeft);
    EXPECT_FALSE(r.probe->isRight);
    EXPECT_TRUE(GameController::stop);

    // Cleared by hand, so that the press off both buttons can be seen to leave it false.
    GameController::stop = false;
    r.g.rt().input().mouseMove(r.g.screenOf({8, 4, 0}));
    r.g.rt().input().beginFrame();
    EXPECT_FALSE(r.probe->pressButtons());
    EXPECT_FALSE(GameController::stop);

    GameObject* view = r.g.find("Probe/Main Camera");
    Vec3 before = view->position();
    for (int i = 0; i < 30; ++i) r.g.frame(), r.probe->scroll(view, -2);
    // 30 frames of 1/60 second at a speed of -2 make -1.0 in x; y and z stay as they were.
    EXPECT_NEAR(view->position().x - before.x, -1.0f, 1e-4f);
    EXPECT_EQ(view->position().y, before.y);
    EXPECT_EQ(view->position().z, before.z);
}
