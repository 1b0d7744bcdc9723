/*
 * Plays the plastic scene through simulated presses, moves and releases, and checks what the level
 * does frame by frame at 60 frames a second. The first test walks the whole path: items into the
 * bin, the truck driving in, buckets onto the truck, then the way out; the tests after it take up
 * single rules of lifting, flying, scrolling and loading. Two statics carry most of the state:
 * GameController::stop is true while the finger holds something, and GameController::Counter is
 * the progress within the current task. The last part spoils the scene's JSON in one way per case
 * and checks the error the loader gives.
 */
#include "levels/PlasticRig.hpp"

#include "engine/SceneLoader.hpp"
#include "support/SceneJson.hpp"
#include "engine/Ui.hpp"

#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using eng::GameObject;
using eng::Vec3;
using plastic_rig::PlasticRig;

namespace {

// Local landing places and hint points of the compartments, by kind.
struct Compartment {
    // An item flies to jump and then sinks to settle; both are compared with its localPosition.
    // The hint is compared with the hand's world position.
    Vec3 jump, settle, hint;
};
// The keys are the item objects' names, and lookups use at(), so an item with another name makes
// the test throw instead of passing unnoticed.
const std::map<std::string, Compartment> kCompartments = {
    {"Item", {{-3.4f, -0.69f, 0}, {-3.4f, -1.86f, 0}, {-3.33f, -0.8f, 0}}},
    {"Item1", {{-4.58f, -0.69f, 0}, {-4.58f, -1.71f, 0}, {-4.49f, -0.8f, 0}}},
    {"Item2", {{-5.74f, -0.69f, 0}, {-5.74f, -1.86f, 0}, {-5.7f, -0.8f, 0}}},
};

// Straight to the truck screen, the sorting skipped, and the truck parked.
void toTheTruck(PlasticRig& r) {
    // Next stays hidden until the sorting is done, so it is shown by hand before driveIn clicks
    // it. No item has been sorted, so Counter is still 0 when the buckets begin.
    r.level().next_Btn->setActive(true);
    r.driveIn();
}

// The whole view slides while the truck seems to drive: x falls on the way right and rises on the
// way left.
float viewX(PlasticRig& r) { return r.view()->position().x; }

} // namespace

// Everything a child does in the scene, from the first item to the loading
// screen bound for the tool-drag scene.
TEST(PlasticMaterial, SortLoadTheTruckAndLeave) {
    PlasticRig r;
    PlasticMaterial& lv = r.level();
    ASSERT_EQ(r.items(), 31);
    EXPECT_FALSE(r.hand()->activeSelf()) << "no hint at the start";
    EXPECT_FALSE(lv.next_Btn->activeSelf());
    for (int i = 0; i < r.items(); ++i) EXPECT_TRUE(PlasticRig::colliderOn(r.item(i))) << i;

    // Sorting: every item onto some part of the bin, in the order they stand.
    eng::Bounds bin = PlasticRig::bounds(r.bin());
    for (int i = 0; i < r.items(); ++i) {
        GameObject* it = r.item(i);
        const Compartment& c = kCompartments.at(it->name);
        // Spreads the drops over a grid of 5 columns and 3 rows, aiming at cell centres. Item 7
        // gets column 2 and row 1, the exact middle of the bin; since 5 and 3 share no factor, 15
        // items in a row hit 15 different cells.
        Vec3 onBin{bin.min.x + (bin.max.x - bin.min.x) * ((i % 5) + 0.5f) / 5,
                   bin.min.y + (bin.max.y - bin.min.y) * ((i % 3) + 0.5f) / 3, 0};
        // Counted before the press, so that the loop below can tell this item's landing sound from
        // the earlier ones.
        int lands = r.oneShots("other_2");
        r.g.pressAt(it->position());
        EXPECT_TRUE(r.handAt(c.hint, 0)) << i;
        r.g.moveTo(onBin);
        // The bin takes the item during the move, as soon as it is touched; the release that
        // follows has nothing left to drop.
        EXPECT_FALSE(GameController::stop) << i;
        r.g.releaseAt(onBin);
        // The jump takes half a second; the landing sound comes as it ends.
        int frames = 2;
        // Starts at 2 because the move that had the item taken and the release have each run a
        // frame already. The bound of 40 ends the loop if the sound never comes, and the check on
        // frames then fails.
        for (; frames < 40 && r.oneShots("other_2") == lands; ++frames) r.g.frame();
        EXPECT_NEAR(frames, 30, 1) << i;
        EXPECT_TRUE(PlasticRig::near(it->localPosition, c.jump)) << i;
        EXPECT_EQ(it->localScale, (Vec3{0.6f, 0.6f, 0}));
        r.g.frames(31); // the settle
        EXPECT_TRUE(PlasticRig::near(it->localPosition, c.settle)) << i;
        EXPECT_TRUE(PlasticRig::allOn(it, eng::SortingLayer::Default));
        // With its collider off, a sorted item can't be lifted out of its compartment again.
        EXPECT_FALSE(PlasticRig::colliderOn(it));
        // Items 0 to 29 each raise the count, so item 29 brings it to 30 with Next still hidden.
        // The 31st finishes the task and sets the count back to 0 before it is logged, which is
        // why the checks after the loop look for "GameController.Counter++ 0" and not 31.
        if (i < 30) {
            EXPECT_EQ(GameController::Counter, i + 1);
            EXPECT_FALSE(lv.next_Btn->activeSelf()) << "the 30th item does not end the sorting";
            EXPECT_TRUE(r.g.logged("GameController.Counter++ " + std::to_string(i + 1)));
        }
    }
    EXPECT_TRUE(lv.next_Btn->activeSelf());
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_EQ(r.logCount("GameController.Counter++ 0"), 1);
    EXPECT_EQ(r.oneShots("praise_11"), 1); // the whole task
    EXPECT_EQ(r.oneShots("other_2"), 31);

    // The truck drives in with its engine running and stops at its place.
    r.clickNext();
    EXPECT_EQ(lv.screenId(), 1);
    EXPECT_FALSE(lv.screens[0]->activeSelf());
    EXPECT_TRUE(lv.screens[1]->activeSelf());
    EXPECT_TRUE(r.engineRunning());
    EXPECT_TRUE(r.truckAnimator()->enabled());
    EXPECT_FALSE(lv.touch_Control->activeSelf());
    // Brackets the arrival: after 175 frames (2.92 s) the truck is still on its way, and after 7
    // more (3.03 s) it is parked.
    r.g.frames(175);
    EXPECT_FALSE(lv.touch_Control->activeSelf()) << "not there yet";
    EXPECT_FALSE(lv.popup_Text->activeSelf());
    r.g.frames(7);
    // The stop takes x and y from pos[4] and has z at 0. The comparison below is exact, so the
    // drive has to end on the place itself and not merely near it.
    Vec3 parked{lv.pos[4].x, lv.pos[4].y, 0};
    EXPECT_EQ(r.truck()->localPosition, parked);
    EXPECT_FALSE(r.engineRunning());
    EXPECT_FALSE(r.truckAnimator()->enabled());
    EXPECT_TRUE(lv.touch_Control->activeSelf());
    EXPECT_TRUE(PlasticRig::colliderOn(r.bucket(0)));
    EXPECT_TRUE(r.handAt({-5.17f, -2.36f, 0}, 0));
    auto* popupCanvas = lv.popup_Text->parent()->getComponent<eng::Canvas>();
    EXPECT_TRUE(lv.popup_Text->activeSelf());
    EXPECT_EQ(popupCanvas->sortingLayer, eng::SortingLayer::Top);
    // The popup's 90 frames began with the arrival, somewhere in the last 7 frames. 85 more still
    // fall inside them, and another 5 are past the end.
    r.g.frames(85);
    EXPECT_TRUE(lv.popup_Text->activeSelf());
    r.g.frames(5);
    EXPECT_FALSE(lv.popup_Text->activeSelf()) << "1.5 s";
    EXPECT_EQ(popupCanvas->sortingLayer, eng::SortingLayer::Default);

    // A little driving, then the five buckets in their order.
    r.holdScroll(lv.right, 30);
    EXPECT_LT(viewX(r), -0.9f);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(PlasticRig::colliderOn(r.bucket(k))) << k;
        // One bucket is armed at a time: the next one's collider must stay off until the current
        // one has been loaded.
        if (k + 1 < 5) {
            EXPECT_FALSE(PlasticRig::colliderOn(r.bucket(k + 1))) << k;
        }
        int lands = r.oneShots("other_2");
        // Read after the scrolling and afresh for every bucket, because these are world positions
        // and the buckets move with the street.
        Vec3 from = r.bucket(k)->position(), to = r.place()->position();
        r.g.pressAt(from);
        // Stops at the first step where the level takes the bucket, which clears stop with the
        // finger still down. Moving on to the last step would add frames that the landing count
        // below doesn't expect.
        for (int step = 1; step <= 10 && GameController::stop; ++step) r.g.moveTo(eng::lerp(from, to, step / 10.0f));
        EXPECT_FALSE(GameController::stop) << "taken before the finger lets go";
        // Half a second onto the loading place; the landing sound comes as it arrives.
        int frames = 1;
        // Starts at 1, not 2 as for the items: the move that had the bucket taken has run its
        // frame, but the finger has not been lifted yet.
        for (; frames < 40 && r.oneShots("other_2") == lands; ++frames) r.g.frame();
        EXPECT_NEAR(frames, 30, 1) << k;
        Vec3 t = r.place()->position();
        EXPECT_TRUE(PlasticRig::near(r.bucket(k)->position(), t)) << k;
        EXPECT_TRUE(PlasticRig::allOn(r.bucket(k), eng::SortingLayer::Default)) << k;
        // This line is logged before the bucket is counted, so the first one logs 0 and the fifth
        // logs 4.
        EXPECT_TRUE(r.g.logged("GameController.Counter " + std::to_string(k)));
        r.g.releaseAt({0, 0, 0});
        // The release runs one frame, so these 29 make up the half second in which the bucket
        // sinks 1.5 units below the loading place and is switched off.
        r.g.frames(29);
        EXPECT_FALSE(r.bucket(k)->activeSelf()) << k;
        EXPECT_TRUE(PlasticRig::near(r.bucket(k)->position(), t - Vec3{0, 1.5f, 0})) << k;
        // The fifth bucket is left out: it sets Counter back to 0, and there is no next bucket for
        // the hand to point at.
        if (k < 4) {
            EXPECT_EQ(GameController::Counter, k + 1);
            EXPECT_TRUE(r.handAt(r.bucket(k + 1)->position(), 180));
        }
    }
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_EQ(lv.heldItem(), nullptr);
    EXPECT_FALSE(lv.touch_Control->activeSelf());
    EXPECT_TRUE(r.engineRunning());
    EXPECT_EQ(r.truckAnimator()->currentState(), "Tires");
    EXPECT_FALSE(lv.next_Btn->activeSelf());
    int finales = r.oneShots("praise_11");
    // The truck needs about two seconds to drive off to x = 10. Next and the closing praise come
    // at the end of that drive, not with the fifth bucket.
    r.g.frames(122);
    EXPECT_EQ(r.truck()->localPosition, (Vec3{10, 0.15f, 0}));
    EXPECT_FALSE(r.engineRunning());
    EXPECT_TRUE(lv.next_Btn->activeSelf());
    EXPECT_EQ(r.oneShots("praise_11"), finales + 1);

    // Rewards: a jingle for every step, the closing one for each of the two tasks;
    // a pick-up sound for every lift and one for each Next, none for scrolling.
    int steps = 0, closings = r.oneShots("task_0");
    for (int k = 2; k <= 8; ++k) steps += r.oneShots("task_" + std::to_string(k));
    EXPECT_EQ(steps, 30 + 4 + 1);
    EXPECT_EQ(closings, 2);
    // 31 items, 5 buckets and the one press of Next so far make 37 sounds; the second press of
    // Next comes further down.
    EXPECT_EQ(r.oneShots("btn_0") + r.oneShots("btn_1"), 31 + 5 + 1);

    // Cleared first, so that finding it true afterwards shows that leaving the scene set it.
    GameManager::showAds = false;
    r.clickNext();
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(LoadingScene::sceneIndex, 4);
    EXPECT_TRUE(GameManager::showAds);
    ASSERT_TRUE(r.g.runUntilScene(4, 600));
}

// A child's finger: every piece at least 64 px each way at 1280x720, and no two touch.
TEST(PlasticMaterial, EveryPieceIsBigEnoughAndStandsApart) {
    PlasticRig r;
    PlasticMaterial& lv = r.level();
    // Play arms the buckets one after another; here all five are armed together so that each has a
    // collider area to measure.
    for (GameObject* b : lv.dust_Bucket) b->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    lv.touch_Control->setActive(true);
    lv.screens[1]->setActive(true); // bounds of inactive objects are empty
    // A view 10 units high over 720 px gives 72 px to the unit, so 64 px are about 0.89 units. The
    // width is 1280 / 72 = 17.8 units, which puts the screen edges near 8.89, just beyond the 8.85
    // tested below.
    const float unitsPer64px = 64.0f / 72.0f;
    auto check = [&](const std::vector<GameObject*>& pieces) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            eng::Bounds a = PlasticRig::bounds(pieces[i]);
            EXPECT_GE(a.max.x - a.min.x, unitsPer64px) << pieces[i]->path();
            EXPECT_GE(a.max.y - a.min.y, unitsPer64px) << pieces[i]->path();
            EXPECT_GT(a.min.x, -8.85f) << pieces[i]->path();
            EXPECT_LT(a.max.x, 8.85f) << pieces[i]->path();
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(a.intersects(PlasticRig::bounds(pieces[j])))
                    << pieces[i]->path() << " " << pieces[j]->path();
        }
    };
    // Pieces are compared within their own group. A bucket against a scroll button is not
    // compared, since the buckets move past the buttons with the street.
    check(lv.dust_Equip);
    check(lv.dust_Bucket);
    check({lv.left, lv.right});
}

TEST(PlasticMaterial, AnItemOnAnyPartOfTheBinGoesToItsOwnCompartment) {
    PlasticRig r;
    eng::Bounds bin = PlasticRig::bounds(r.bin());
    // Keeps the corner spots just inside the bin, so that the result doesn't hang on how a point
    // exactly on the edge is treated.
    const float inset = 0.05f;
    // Every corner and the middle of each compartment's column, for each kind in turn.
    std::vector<Vec3> spots = {{bin.min.x + inset, bin.min.y + inset, 0},
                               {bin.max.x - inset, bin.min.y + inset, 0},
                               {bin.min.x + inset, bin.max.y - inset, 0},
                               {bin.max.x - inset, bin.max.y - inset, 0},
                               {-5.77f, -2.4f, 0},
                               {-4.58f, -2.4f, 0},
                               {-3.38f, -2.4f, 0}};
    std::map<std::string, std::vector<int>> byKind;
    for (int k = 0; k < r.items(); ++k) byKind[r.item(k)->name].push_back(k);
    int sorted = 0;
    for (auto& [kind, indices] : byKind) {
        // An item can be sorted once, so every kind needs at least as many items as there are
        // spots, which is seven.
        ASSERT_GE(indices.size(), spots.size()) << kind;
        for (std::size_t j = 0; j < spots.size(); ++j) {
            GameObject* it = r.item(indices[j]);
            const Vec3& spot = spots[j];
            // A lift and a single move put the item straight there: its first touch of the bin is that spot.
            r.g.pressAt(it->position());
            r.g.moveTo(spot);
            ASSERT_FALSE(GameController::stop) << kind << " at " << spot.x << ", " << spot.y;
            r.g.releaseAt(spot);
            // Half a second of flight and half a second of settling take about 61 frames; 62
            // leaves the item at rest.
            r.g.frames(62);
            EXPECT_TRUE(PlasticRig::near(it->localPosition, kCompartments.at(kind).settle))
                << kind << " at " << spot.x << ", " << spot.y;
            ++sorted;
        }
    }
    // Three kinds at seven spots make 21 items, short of the 31 that would set the count back to
    // 0, so Counter can be compared directly.
    EXPECT_EQ(GameController::Counter, sorted);
}

// Checks that a landing item changes only its own state and the count: it must not clear stop,
// move the hand or drop the item held meanwhile.
TEST(PlasticMaterial, TheNextItemCanBeTakenWhileTheLastIsStillFlying) {
    PlasticRig r;
    GameObject* first = r.item(0);
    GameObject* second = r.item(1);
    r.g.drag(first->position(), r.bin()->position(), 6, false);
    ASSERT_FALSE(GameController::stop);
    r.g.releaseAt(r.bin()->position());
    // Taken at once, held while the first one lands and settles.
    Vec3 from = second->position();
    r.g.pressAt(from);
    ASSERT_EQ(r.level().heldItem(), second);
    Vec3 held = from + Vec3{0.3f, 2.0f, 0};
    // The finger travels for 20 frames and then rests at held, because the fraction is capped at
    // 1. 70 frames outlast the first item's flight and settling, so both end while the second item
    // is held.
    for (int f = 0; f < 70; ++f) r.g.moveTo(eng::lerp(from, held, std::min(1.0f, f / 20.0f)));
    EXPECT_EQ(GameController::Counter, 1) << "the first one is in";
    EXPECT_TRUE(GameController::stop) << "the second is still in the finger";
    EXPECT_TRUE(PlasticRig::near(second->position(), r.level().pointerLocation()));
    EXPECT_TRUE(r.handAt(kCompartments.at(second->name).hint, 0));
    EXPECT_TRUE(PlasticRig::allOn(second, eng::SortingLayer::Mold));
    EXPECT_TRUE(PlasticRig::allOn(first, eng::SortingLayer::Default));
    r.g.moveTo(r.bin()->position());
    EXPECT_FALSE(GameController::stop);
    r.g.releaseAt(r.bin()->position());
    r.g.frames(62);
    EXPECT_EQ(GameController::Counter, 2);
    EXPECT_TRUE(PlasticRig::near(second->localPosition, kCompartments.at(second->name).settle));
}

TEST(PlasticMaterial, AReleasedItemGoesBackAndStaysStill) {
    PlasticRig r;
    GameObject* it = r.item(5);
    GameObject* picture = it->findChild("Picture");
    auto* idle = it->getComponent<eng::Animator>();
    // Lets the sway leave its starting pose; otherwise an animator reset to the start would look
    // the same as one stopped where it was.
    r.g.frames(40); // the idle sway is somewhere along its way
    ASSERT_TRUE(idle->enabled());
    Vec3 home = it->position();
    Vec3 scale = it->localScale;
    r.g.pressAt(home);
    EXPECT_FALSE(idle->enabled());
    // Read after the press, which switches the animator off, so this is the frozen pose that must
    // still be there at the end.
    Vec3 pose = picture->localEulerAngles;
    r.g.moveTo(home + Vec3{0.5f, 3.0f, 0});
    r.g.frames(8);
    EXPECT_EQ(it->localScale, (Vec3{1.2f, 1.2f, 0}));
    r.g.releaseAt(home + Vec3{0.5f, 3.0f, 0});
    // Checked straight after the release and for exact equality: the item is put back at once,
    // with no flight home.
    EXPECT_EQ(it->position(), home);
    EXPECT_EQ(it->localScale, scale);
    EXPECT_TRUE(PlasticRig::allOn(it, eng::SortingLayer::Default));
    EXPECT_FALSE(r.hand()->activeSelf());
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(GameController::Counter, 0);
    // An animator switched on again by the release would have 90 frames to show itself in the
    // picture's angles.
    r.g.frames(90);
    EXPECT_FALSE(idle->enabled());
    EXPECT_EQ(picture->localEulerAngles, pose) << "no sway any more";
    EXPECT_EQ(it->position(), home);
    // It can still be sorted.
    r.sortItem(5);
    EXPECT_EQ(GameController::Counter, 1);
}

TEST(PlasticMaterial, ScrollingStopsAtItsLimitsWithinOneFrame) {
    PlasticRig r;
    toTheTruck(r);
    PlasticMaterial& lv = r.level();
    // The view scrolls 2 units a second, which is 0.033 units a frame.
    const float step = 2.0f / 60;
    struct Leg {
        GameObject* button;
        const char* state;
        float limit;
        // The legs run in this order, the second starting where the first ended. Left covers 16.6
        // units in 8.3 s, within its 9 s; right covers 33.6 units, from 16.6 to -17, in 16.8 s,
        // within its 18 s.
        int frames;
    } legs[] = {{lv.left, "TruckBack", 16.6f, 9 * 60}, {lv.right, "Tires", -17.0f, 18 * 60}};
    for (const Leg& leg : legs) {
        bool toLeft = leg.button == lv.left;
        r.g.pressAt(leg.button->position());
        EXPECT_TRUE(GameController::stop);
        EXPECT_EQ(toLeft ? lv.scrollingLeft() : lv.scrollingRight(), true);
        EXPECT_TRUE(r.engineRunning());
        EXPECT_TRUE(r.truckAnimator()->enabled());
        EXPECT_EQ(r.truckAnimator()->currentState(), leg.state);
        EXPECT_FALSE(r.hand()->activeSelf());
        float before = viewX(r);
        r.g.frame();
        EXPECT_NEAR(std::abs(viewX(r) - before), step, 1e-4f);
        r.g.frames(leg.frames);
        // The view may pass the limit by less than one step, because it moves in whole steps:
        // going left it ends between 16.6 and about 16.633. The extra 1e-4 absorbs rounding.
        float x = viewX(r);
        if (toLeft) {
            EXPECT_GE(x, leg.limit);
            EXPECT_LT(x, leg.limit + step + 1e-4f);
        } else {
            EXPECT_LE(x, leg.limit);
            EXPECT_GT(x, leg.limit - step - 1e-4f);
        }
        r.g.frames(30);
        EXPECT_EQ(viewX(r), x) << "held at the limit";
        EXPECT_EQ(r.view()->position().y, 0);
        r.g.releaseAt(leg.button->position());
        EXPECT_FALSE(GameController::stop);
        EXPECT_FALSE(lv.scrollingLeft() || lv.scrollingRight());
        EXPECT_FALSE(r.engineRunning());
        EXPECT_FALSE(r.truckAnimator()->enabled());
        // The word is logged once for a whole hold, not once a frame.
        EXPECT_EQ(r.logCount(toLeft ? "Left" : "Right"), 1);
    }
}

TEST(PlasticMaterial, ReleasingAScrollButtonPointsTheHandAtTheCurrentBucket) {
    PlasticRig r;
    toTheTruck(r);
    r.loadBucket(0);
    ASSERT_EQ(GameController::Counter, 1);
    Vec3 before = r.bucket(1)->position();
    r.g.pressAt(r.level().right->position());
    EXPECT_FALSE(r.hand()->activeSelf());
    r.g.frames(45);
    r.g.releaseAt(r.level().right->position());
    Vec3 now = r.bucket(1)->position();
    // 45 frames at 2 units a second are 1.5 units, and one more step comes from the frames of the
    // press and the release. The bucket is carried left by that distance.
    EXPECT_NEAR(before.x - now.x, 1.5f + 2.0f / 60, 0.05f) << "the bucket stands on the street";
    // The hand is turned by 180 when it points at a bucket waiting to be lifted, and by 0 when it
    // shows the loading place for a held one.
    EXPECT_TRUE(r.handAt(now, 180));
    // It can be taken where it now stands.
    r.g.pressAt(now);
    EXPECT_EQ(r.level().heldItem(), r.bucket(1));
    EXPECT_TRUE(r.handAt(r.place()->position(), 0));
}

// The bucket walk follows the scroll test: a press that holds both a scroll
// button and the current bucket drives the truck and lifts the bucket.
TEST(PlasticMaterial, APressOnAScrollButtonStillReachesABucketBeneathIt) {
    PlasticRig r;
    toTheTruck(r);
    PlasticMaterial& lv = r.level();
    Vec3 button = lv.right->position();
    // Brings the bucket under the button directly, without scrolling it there, so that a single
    // press hits both.
    r.bucket(0)->setPosition(button);
    r.g.pressAt(button);
    EXPECT_TRUE(lv.scrollingRight());
    EXPECT_EQ(lv.heldItem(), r.bucket(0));
    EXPECT_TRUE(r.handAt(r.place()->position(), 0));
    r.g.releaseAt(button);
    // One release ends both actions: the scrolling stops, and the bucket goes back to where it was
    // lifted, which here is the button's own position.
    EXPECT_FALSE(lv.scrollingRight());
    EXPECT_EQ(lv.heldItem(), nullptr);
    EXPECT_TRUE(PlasticRig::near(r.bucket(0)->position(), button));
}

TEST(PlasticMaterial, ScrollButtonsIgnorePressesWhileABucketFlies) {
    PlasticRig r;
    toTheTruck(r);
    PlasticMaterial& lv = r.level();
    r.g.drag(r.bucket(0)->position(), r.place()->position(), 10, false);
    ASSERT_FALSE(GameController::stop);
    r.g.releaseAt({0, 0, 0});
    // Both buttons lose their colliders while the bucket flies and sinks, and get them back once
    // it is gone.
    EXPECT_FALSE(PlasticRig::colliderOn(lv.left));
    EXPECT_FALSE(PlasticRig::colliderOn(lv.right));
    float x = viewX(r);
    for (int f = 0; f < 3; ++f) {
        for (GameObject* b : {lv.left, lv.right}) {
            r.holdScroll(b, 3);
            EXPECT_FALSE(lv.scrollingLeft() || lv.scrollingRight());
            EXPECT_FALSE(GameController::stop);
            EXPECT_EQ(viewX(r), x);
        }
    }
    EXPECT_EQ(r.logCount("Left") + r.logCount("Right"), 0);
    // Each holdScroll above runs 5 frames (press, 3 held, release), and 3 rounds of 2 buttons make
    // 30. The remaining 32 bring the total to 62, enough for the bucket to land, sink and vanish.
    r.g.frames(62 - 3 * 2 * 5);
    ASSERT_FALSE(r.bucket(0)->activeSelf());
    EXPECT_TRUE(PlasticRig::colliderOn(lv.left));
    r.holdScroll(lv.left, 10);
    EXPECT_GT(viewX(r), x);
    EXPECT_EQ(r.logCount("Left"), 1);
}

TEST(PlasticMaterial, TheBucketRegionIsStrictToTheRightAndAbove) {
    PlasticRig r;
    toTheTruck(r);
    GameObject* place = r.place();
    // Holds the current bucket still near the truck, then puts the loading place
    // where the case wants it; a held bucket is tested in every frame.
    auto tryAt = [&](int k, Vec3 offset) {
        Vec3 hold{1.5f, 1.8f, 0};
        // A refused case leaves the bucket in the finger, so it is pressed again only when it
        // isn't held already.
        if (r.level().heldItem() != r.bucket(k)) r.g.pressAt(r.bucket(k)->position());
        r.g.moveTo(hold);
        Vec3 b = r.bucket(k)->position();
        Vec3 t = b - offset;
        // On the edge cases the test compares b with t + 1: that sum must be b exactly.
        if (offset.x == 1) {
            EXPECT_EQ(t.x + 1, b.x);
        }
        if (offset.y == 1) {
            EXPECT_EQ(t.y + 1, b.y);
        }
        place->setPosition(t);
        r.g.frame();
        return !GameController::stop;
    };
    struct Case {
        Vec3 offset;
        bool taken;
    } cases[] = {{{1, 0, 0}, false},    {{0, 1, 0}, false},    {{1, 1, 0}, false},
                 {{0.99f, 0, 0}, true}, {{0, 0.99f, 0}, true}, {{-0.39f, -0.99f, 0}, true}};
    // Moves on when a bucket is taken. Bucket 0 therefore serves the three refused cases and the
    // first accepted one, and the six cases use up three buckets, as the final Counter shows.
    int k = 0;
    for (const Case& c : cases) {
        bool taken = tryAt(k, c.offset);
        EXPECT_EQ(taken, c.taken) << c.offset.x << ", " << c.offset.y;
        if (taken) {
            r.g.releaseAt({0, 0, 0});
            // Waits until the taken bucket is gone, since the next one can't be lifted before it
            // is armed.
            r.g.frames(62);
            ++k;
        }
    }
    EXPECT_EQ(GameController::Counter, 3);
    r.g.releaseAt({0, 0, 0});
}

// The last sorted item stays the held item until something else is lifted, so
// the first release of a scroll button puts it back where it was lifted: on
// the sorting screen, which is never shown again.
TEST(PlasticMaterial, AScrollReleaseNeverBringsASortedItemBack) {
    PlasticRig r;
    // Sorts every item for real, unlike toTheTruck, because the test needs the last one to be left
    // as the held item.
    r.sortAll();
    GameObject* last = r.item(r.items() - 1);
    Vec3 settled = last->position();
    EXPECT_EQ(r.level().heldItem(), last);
    r.driveIn();
    r.holdScroll(r.level().left, 20);
    EXPECT_EQ(r.level().heldItem(), nullptr);
    EXPECT_NE(last->position(), settled);    // back on the rack...
    EXPECT_FALSE(last->activeInHierarchy()); // ...which is out of sight
    // Going back to the rack does not arm the item again.
    EXPECT_FALSE(PlasticRig::colliderOn(last));
    EXPECT_TRUE(r.handAt(r.bucket(0)->position(), 180));
    EXPECT_FALSE(GameController::stop);
    // Nothing else on the truck screen can reach the sorted items.
    for (int i = 0; i < r.items(); ++i) EXPECT_FALSE(r.item(i)->activeInHierarchy()) << i;
}

// ---- content ---------------------------------------------------------------

namespace {

using testing_support::objectAt;

// Returns a reference into the given scene, so a change made through it is a change to the
// document that gets loaded.
nlohmann::json& plasticFields(nlohmann::json& scene) {
    return testing_support::componentOf(objectAt(scene, "PlasticMaterial"), "PlasticMaterial");
}

struct BadPlasticCase {
    const char* name;
    // Gets the level's own fields and the whole scene, so a case can break either a reference or
    // the object it refers to.
    std::function<void(nlohmann::json& level, nlohmann::json& scene)> spoil;
    const char* message; // empty: the scene loads
};

class PlasticContent : public testing::TestWithParam<BadPlasticCase> {};

} // namespace

TEST_P(PlasticContent, WhatTheLevelIndexesIsCheckedAtLoad) {
    testing_support::GameHarness g;
    // Every case spoils its own copy of the shipped scene, so the cases can't affect one another.
    auto scene = testing_support::shippedScene("plastic");
    GetParam().spoil(plasticFields(scene), scene);
    std::string error = testing_support::loadError(g, scene, "plastic", 8);
    if (std::string(GetParam().message).empty()) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
        // The error must also name the scene file, so that whoever edits the content knows where
        // to look.
        EXPECT_NE(error.find("scenes/plastic.json"), std::string::npos) << error;
    }
}

// The lambda at the end turns each case's name into the test's name, so names must be unique and
// made of letters and digits. The last case removes the popup and the scroll view and expects no
// error: both are optional.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlasticContent,
    testing::Values(
        BadPlasticCase{"AsShipped", [](auto&, auto&) {}, ""},
        BadPlasticCase{"ThirtyItems", [](auto& l, auto&) { l["dust_Equip"].erase(30); }, "needs 31 different items"},
        BadPlasticCase{"AnItemTwice", [](auto& l, auto&) { l["dust_Equip"][30] = l["dust_Equip"][0]; },
                       "needs 31 different items"},
        BadPlasticCase{"AnItemOfNoKind",
                       [](auto&, auto& s) { objectAt(s, "Sorting/Waste/Spot07")["children"][0]["name"] = "Thing"; },
                       "no object"}, // its reference breaks first
        BadPlasticCase{"AnItemArmedOff",
                       [](auto&, auto& s) {
                           // The item is still listed, but with its collider off it doesn't count
                           // towards the 31.
                           objectAt(s, "Sorting/Waste/Spot03")["children"][0]["override"]["BoxCollider2D"]["enabled"] =
                               false;
                       },
                       "needs 31 different items"},
        BadPlasticCase{"AnItemOffTheSortingScreen",
                       [](auto& l, auto&) {
                           // A bucket stands in for one item. The reference resolves and the 31
                           // entries still differ, so the refusal comes from where the object
                           // lies.
                           l["dust_Equip"][4] = {{"ref", "Road/Street/Buckets/Bucket0"}};
                       },
                       "must lie under screens[0]"},
        BadPlasticCase{"FourBuckets", [](auto& l, auto&) { l["dust_Bucket"].erase(4); }, "needs 5 buckets"},
        BadPlasticCase{"ABucketTwice", [](auto& l, auto&) { l["dust_Bucket"][3] = l["dust_Bucket"][1]; },
                       "listed twice"},
        BadPlasticCase{
            "ABucketArmedAtTheStart",
            [](auto&, auto& s) { objectAt(s, "Road/Street/Buckets/Bucket2")["components"][1].erase("enabled"); },
            "must start with its collider off"},
        BadPlasticCase{"NoTruck", [](auto& l, auto&) { l["motors_Car"].erase(4); }, "entry 4 of motors_Car"},
        BadPlasticCase{
            "TruckWithoutItsStates",
            [](auto&, auto& s) { objectAt(s, "Road/Truck/Body")["components"][0]["states"][1]["name"] = "Reverse"; },
            "\"TruckBack\" and \"Tires\""},
        BadPlasticCase{"NoStopPlace", [](auto& l, auto&) { l["pos"].erase(4); }, "entry 4 of pos"},
        BadPlasticCase{"NoArrivalTime",
                       [](auto& l, auto&) {
                           // Three entries are a valid list, but the truck's arrival time is read
                           // from index 4.
                           l["time"] = {0, 0, 0};
                       },
                       "entry 4 of time"},
        BadPlasticCase{"NegativeArrivalTime", [](auto& l, auto&) { l["time"][4] = -1; }, "entry 4 of time"},
        BadPlasticCase{"LeftOfAnotherName",
                       [](auto& l, auto&) {
                           // The object exists and is a scroll button, so its name is what gives
                           // it away.
                           l["left"] = {{"ref", "Road/Controls/Right"}};
                       },
                       "named \"Left\""},
        BadPlasticCase{"ScrollButtonOnTheSortingScreen",
                       [](auto& l, auto&) {
                           l["right"] = {{"ref", "Sorting/Bin"}};
                       },
                       "named \"Right\""},
        BadPlasticCase{"NoBin", [](auto& l, auto&) { l.erase("dustbin"); }, "dustbin"},
        BadPlasticCase{"NoLoadingPlace", [](auto& l, auto&) { l.erase("dustpin_Pos"); }, "dustpin_Pos"},
        BadPlasticCase{"NoNextButton", [](auto& l, auto&) { l.erase("next_Btn"); }, "Next button"},
        BadPlasticCase{"OneScreen", [](auto& l, auto&) { l["screens"].erase(1); }, "two screens"},
        BadPlasticCase{"NoPopupOrScrollView", [](auto& l, auto&) { l.erase("popup_Text"), l.erase("bg"); }, ""}),
    [](const testing::TestParamInfo<BadPlasticCase>& i) { return i.param.name; });
