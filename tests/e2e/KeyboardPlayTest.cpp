// The game played without a pointer, on the real content: the whole road
// (consent, menu, selection, grinder, a gun workshop, the farm and back) with
// the keyboard's focus ring, and again with one key in scanning mode.
#include "levels/GrinderRig.hpp"
#include "levels/GunRig.hpp"
#include "levels/HorseRig.hpp"
#include "levels/PlasticRig.hpp"
#include "levels/ToolDragRig.hpp"
#include "support/GateSupport.hpp"
#include "support/KeyPlay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using testing_support::GameHarness;
using testing_support::KeyPlay;

namespace {

// Plays the grinder level through its three steps: pieces into the hopper, melting, filling.
// Expects the level to be the running scene. A failed ASSERT in this and the other helpers leaves
// only the helper, so the caller goes on and fails at its next scene.
void grinderWithKeys(KeyPlay& k) {
    auto& g = k.g;
    grinder_rig::GrinderMoves grinder(g);
    for (int i = 0; i < 9; ++i) {
        eng::GameObject* p = grinder.piece(i);
        if (i == 0) k.shotBeforeNextAct("grinder-pieces");
        k.carry(p, grinder.hopper());
        // A piece counts as ground once it is inactive; the next is not picked up before that.
        ASSERT_TRUE(k.waitFor([p] { return !p->activeSelf(); }, 120)) << "piece " << i;
    }
    k.act(grinder.level().button);
    ASSERT_TRUE(k.waitFor([&] { return grinder.next()->activeSelf(); }, 500));
    k.actWhenShown("Canvas/Next");
    k.shotBeforeNextAct("grinder-melting");
    k.carry(grinder.box(), grinder.bowl());
    // The lighter cannot be taken until it has its collider, which comes some time after the box
    // has been emptied into the bowl.
    ASSERT_TRUE(k.waitFor([&] { return tool_rig::colliderOn(grinder.lighter()); }, 420));
    k.carry(grinder.lighter(), grinder.burner());
    ASSERT_TRUE(k.waitFor([&] { return grinder.next()->activeSelf(); }, 900));
    k.actWhenShown("Canvas/Next");
    g.frame();
    k.shotBeforeNextAct("grinder-filling");
    k.act("Filling/Buttons");
    // The number of fillings is not fixed here: the loop works the machine until Next appears, and
    // 12 rounds are the limit that keeps a stuck level from looping for good.
    for (int n = 0; n < 12 && !grinder.next()->activeSelf(); ++n) {
        ASSERT_TRUE(
            k.waitFor([&] { return tool_rig::colliderOn(grinder.machine()) || grinder.next()->activeSelf(); }, 700));
        // Asked again because the wait may have ended through Next instead of the machine being
        // ready.
        if (!grinder.next()->activeSelf()) k.act(grinder.machine());
    }
    k.actWhenShown("Canvas/Next", 1500);
}

// Plays a gun workshop: parts into their slots, spraying, then testing both handles.
void gunWithKeys(KeyPlay& k) {
    auto& g = k.g;
    gun_rig::GunMoves gun(g);
    // lastPart is an index, not a count, hence the <=.
    for (int i = 0; i <= gun.lastPart(); ++i) {
        if (i == 0) k.shotBeforeNextAct("gun-parts");
        k.carry(gun.part(i), gun.slot(i));
        ASSERT_TRUE(k.waitFor([&] { return !gun.part(i)->activeSelf(); }, 120)) << "part " << i;
    }
    // The pipe sprays while it is held over a part: the ring offers the parts
    // still to colour, and the finger stays on each until it is done.
    ASSERT_TRUE(k.waitFor([&] { return gun_rig::GunMoves::colliderOn(gun.pipe()); }, 120));
    // The pipe is picked up by hand and not with carry, since it has to visit all the parts in one
    // hold instead of going to a single place.
    ASSERT_TRUE(k.ringOn(gun.pipe()));
    k.tap(eng::Key::Act);
    // While placing is true the ring offers places to put the held thing, so the acts below choose
    // parts to spray.
    ASSERT_TRUE(k.waitFor([&] { return k.focus().ring().placing; }, 30));
    for (int i = 0; i <= gun.lastPart(); ++i) {
        if (i == 0) k.shotBeforeNextAct("gun-spraying");
        k.act(gun.colouring(i));
        // A part that is done loses its collider; moving on sooner would leave it half sprayed.
        ASSERT_TRUE(k.waitFor([&] { return !gun_rig::GunMoves::colliderOn(gun.colouring(i)); }, 300)) << "part " << i;
    }
    ASSERT_TRUE(k.waitFor([&] { return !k.focus().ring().placing; }, 30)) << "the finger lifts when all are sprayed";
    k.actWhenShown("Canvas/Next");
    g.frames(10);
    // The handles are numbered from 1, unlike the parts.
    for (int h = 1; h <= 2; ++h) {
        if (h == 1) k.shotBeforeNextAct("gun-testing");
        k.act(gun.handle(h));
        // Waits for the filling to start and then for it to end. Without the first wait the second
        // would succeed at once, before anything had begun.
        ASSERT_TRUE(k.waitFor([&] { return gun.level().filling(); }, 120));
        ASSERT_TRUE(k.waitFor([&] { return !gun.level().filling(); }, 900));
    }
    k.actWhenShown("Canvas/Next", 1500);
}

// True when the focus ring can reach the object now. The same object is looked for, not one of the
// same name.
bool offered(KeyPlay& k, eng::GameObject* o) {
    for (const eng::FocusTarget& t : k.focus().targets())
        if (t.object == o) return true;
    return false;
}

// Works the farm by tapping its bodies in turn until the Replay button shows, panning the camera
// when one is out of reach.
void farmWithKeys(KeyPlay& k) {
    auto& g = k.g;
    horse_rig::HorseMoves farm(g);
    k.shotBeforeNextAct("farm-rate-prompt");
    k.actWhenShown("RateUs/PopUp/Card/Later");
    std::vector<eng::GameObject*> bodies = farm.bodies();
    // The remainder takes the bodies round and round: with 4 of them, turn 5 is body 1. The limit
    // of 100 turns ends the loop if the farm never finishes.
    for (int i = 0; i < 100 && !farm.level().reply_Btn->activeSelf(); ++i) {
        eng::GameObject* b = bodies[static_cast<std::size_t>(i) % bodies.size()];
        // A body without a collider cannot be tapped yet; it gets up to 200 frames.
        for (int f = 0; f < 200 && !horse_rig::HorseMoves::colliderOn(b); ++f) g.frame();
        // Pans with an arrow held down (the key held as a finger is held) until it is in view.
        for (int guard = 0; guard < 10 && !offered(k, b); ++guard) {
            // The arrow on the body's side of the camera: a body at x = -3 with the camera at 0
            // needs Left. It is chosen again on each pass, so panning too far is put right.
            const char* way = b->position().x < farm.cameraX() ? "Main Camera/Left" : "Main Camera/Right";
            ASSERT_TRUE(k.ringOn(g.find(way)));
            // Pressed and released by hand because a tap would let go too soon for the camera to
            // travel; 40 frames are one stretch of panning.
            g.rt().input().keyDown(eng::Key::Act);
            g.frames(40);
            g.rt().input().keyUp(eng::Key::Act);
            g.frames(3); // the release lands, then the ring sees the farm as it is
        }
        // A body still out of reach is left for a later round and does not fail the test.
        if (offered(k, b)) {
            if (i == 0) k.shotBeforeNextAct("farm");
            k.act(b);
        }
    }
    k.shotBeforeNextAct("farm-done");
    k.actWhenShown("Canvas/Replay");
}

// The road shared by both ways of playing; the KeyPlay handed in decides how the keys reach a
// target. It starts from a launch with no consent saved, so the consent panel is the first thing
// to answer.
void wholeRoad(GameHarness& g, KeyPlay& k) {
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    k.shotBeforeNextAct("consent");
    k.actWhenShown("PanelCanvas/StartPrivacy/Card/OkButton");
    // Consent is a grown-up's: the gate's numbers, with keys too.
    if (testing_support::gateOpen(g)) {
        // The numbers are copied before the first is tapped, because the right answer closes the
        // gate.
        const auto asked = GrownUpGate::find(g.rt())->asked();
        for (int n : asked) k.act(testing_support::kGatePath + "/Card/Pad/N" + std::to_string(n));
    }
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), 1);
    k.shotBeforeNextAct("menu");
    k.actWhenShown("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(2));
    k.shotBeforeNextAct("selection");
    k.actWhenShown("Canvas/Level5");
    ASSERT_TRUE(g.runUntilScene(3));
    g.frame();
    grinderWithKeys(k);
    ASSERT_TRUE(g.runUntilScene(5));
    g.frame();
    gunWithKeys(k);
    ASSERT_TRUE(g.runUntilScene(7));
    g.frame();
    farmWithKeys(k);
    ASSERT_TRUE(g.runUntilScene(2));
    // The loading scene, 0, comes before every other one. The full list shows that the road had no
    // detour through a scene that failed to load.
    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 1, 0, 2, 0, 3, 0, 5, 0, 7, 0, 2}));
    int errors = 0;
    // The comparison adds 1 for each line logged as an error and 0 for the others.
    for (auto& l : g.rt().log().lines()) errors += l.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 0);
}

} // namespace

TEST(KeyboardPlay, TheWholeRoadWithTheKeyboardOnly) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    KeyPlay k(g);
    testing_support::RingShots shots(g);
    // Pictures are taken only where shots is set; the scanning run leaves it alone and walks the
    // same road without them.
    k.shots = &shots;
    wholeRoad(g, k);
}

TEST(KeyboardPlay, TheWholeRoadWithOneKeyInScanningMode) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    // Set before the launch. The setting turns scanning on in the game and the true below tells
    // KeyPlay to play that way, so the two have to go together.
    g.rt().settings().setInt(eng::kScanningKey, 1000);
    KeyPlay k(g, true);
    wholeRoad(g, k);
}

// The levels off that road, each played to its Next with keys.
TEST(KeyboardPlay, TheSortingTruckToolAndCarWashLevelsWithKeys) {
    {
        // Each level has a block of its own, so its game is gone before the next one is built.
        plastic_rig::PlasticRig plastic;
        KeyPlay k(plastic.g);
        testing_support::RingShots shots(plastic.g);
        k.shots = &shots;
        for (int i = 0; i < plastic.items(); ++i) {
            if (i == 0) k.shotBeforeNextAct("plastic-sorting");
            k.carry(plastic.item(i), plastic.bin());
            // Lets the item settle in the bin before the next one is picked up; 62 frames are a
            // little over a second.
            plastic.g.frames(62);
        }
        k.actWhenShown("Canvas/Next");
        // Turns the level's wait from seconds into frames, rounded up, with two to spare: 1.5
        // seconds give 90 + 2 = 92 frames.
        plastic.g.frames(static_cast<int>(std::ceil(plastic.level().time.at(4) * 60)) + 2);
        for (int b = 0; b < 5; ++b) {
            if (b == 0) k.shotBeforeNextAct("plastic-truck");
            k.carry(plastic.bucket(b), plastic.place());
            plastic.g.frames(62);
        }
        EXPECT_TRUE(k.waitFor([&] { return plastic.g.find("Canvas/Next")->activeSelf(); }, 300));
    }
    {
        tooldrag_rig::ToolDragRig tools;
        KeyPlay k(tools.g);
        testing_support::RingShots shots(tools.g);
        k.shots = &shots;
        k.shotBeforeNextAct("tools");
        k.act(tools.g.find("Buttons"));
        for (int b = 0; b < tooldrag_rig::ToolDragMoves::kBoxes; ++b) {
            ToolDrag& t = tooldrag_rig::ToolDragMoves::tool(tools.box(b));
            k.carry(tools.box(b), t.col_Obj);
            // Both have to hold: the tool takes no more dragging and has let go of what it held.
            // Either alone could be true in the middle of the work.
            tools.waitUntil([&t] { return !t.dragAllowed() && t.heldItem() == nullptr; }, 260);
        }
        for (int b = 0; b < tooldrag_rig::ToolDragMoves::kBins; ++b) {
            eng::GameObject* bin = tools.bin(b);
            k.carry(bin, tooldrag_rig::ToolDragMoves::tool(bin).col_Obj);
            tools.waitUntil([bin] { return !bin->activeSelf(); }, 120);
        }
        EXPECT_TRUE(k.waitFor([&] { return tools.next()->activeSelf(); }, 300));
    }
    {
        // This level has no rig, so its picture service and the manager are set up by hand, and
        // before the scene starts.
        GameHarness g;
        g.rt().setService(std::make_shared<eng::ArtImages>(render::svgToBytes()));
        tool_rig::addManager(g);
        g.startAt(9);
        g.frame();
        KeyPlay k(g);
        testing_support::RingShots shots(g);
        k.shots = &shots;
        k.shotBeforeNextAct("car-wash");
        // One rub may not be enough, so up to three are made, stopping as soon as Next shows.
        for (int rub = 0; rub < 3 && !g.find("Canvas/Next")->activeSelf(); ++rub) k.act(g.find("Dirt"));
        EXPECT_TRUE(g.find("Canvas/Next")->activeSelf()) << "rubbed clean with the key";
        k.shotBeforeNextAct("car-wash-done");
        k.actWhenShown("Canvas/Next");
        // Only the destination is checked, the selection scene; the road there is not run.
        EXPECT_EQ(LoadingScene::sceneIndex, 2);
    }
}

// The menu's popups and the grown-ups' gate answered with keys alone.
TEST(KeyboardPlay, TheExitPanelTheSettingsAndTheGateWithKeys) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    KeyPlay k(g);
    testing_support::RingShots shots(g);
    k.shots = &shots;
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    // The grown-up's numbers, tapped with keys.
    auto answer = [&] {
        const auto asked = GrownUpGate::find(g.rt())->asked();
        for (int n : asked) k.act(testing_support::kGatePath + "/Card/Pad/N" + std::to_string(n));
    };
    k.actWhenShown("PanelCanvas/StartPrivacy/Card/OkButton");
    ASSERT_TRUE(testing_support::gateOpen(g)) << "consent is a grown-up's to give";
    answer();
    EXPECT_EQ(g.rt().settings().getInt("ConsentSet"), 1);
    // Four seconds at 60 frames a second for the menu to come to rest before Escape is pressed.
    g.frames(4 * 60);

    g.back();
    ASSERT_TRUE(g.find("ExitCanvas/ExitPanel")->activeInHierarchy());
    // The first key brings up the ring, which must have stopped moving before its picture is
    // taken.
    k.tap(eng::Key::Next);
    k.settleRing();
    k.shot("exit-panel");
    // rfind from position 0 asks whether the path starts with the panel's. Nothing of the menu
    // behind the open panel may be within the ring's reach.
    for (const eng::FocusTarget& t : k.focus().targets())
        EXPECT_EQ(t.object->path().rfind("ExitCanvas/ExitPanel/", 0), 0u) << t.object->path();
    g.back();
    EXPECT_FALSE(g.find("ExitCanvas/ExitPanel")->activeInHierarchy()) << "Escape is its No";

    k.shotBeforeNextAct("settings-button");
    k.act("GameManager/SettingsCanvas/SettingBtn");
    ASSERT_TRUE(GameManager::is_Setting);
    k.tap(eng::Key::Next);
    k.settleRing();
    k.shot("settings");
    g.back();
    EXPECT_FALSE(GameManager::is_Setting);

    k.act("MenuCanvas/RateUs");
    ASSERT_TRUE(testing_support::gateOpen(g));
    k.shotBeforeNextAct("gate");
    answer();
    EXPECT_FALSE(testing_support::gateOpen(g));
    // Exactly one address: the gate may neither swallow the request nor pass it on twice.
    EXPECT_EQ(g.app().urls.size(), 1u) << "the grown-up's answer, given with keys, opened the store page";
}

// Keys pressed at random, held and let go across the whole game (with a
// real finger now and then): nothing breaks and nothing is logged as an error.
TEST(KeyboardPlay, RandomKeysAndFingersBreakNothing) {
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    // A grown-up gave consent earlier: random keys cannot get past the gate to give it.
    g.rt().settings().setInt("PRIVACY", 2);
    g.rt().settings().setInt("ConsentSet", 1);
    g.launch();
    // A fixed seed, and the standard lays down this generator's numbers, so a failure can be
    // played again. The remainders below replace the library's distributions, whose results may
    // differ between platforms.
    std::mt19937 random(2512);
    // Act fills three of the nine places, so a third of the presses choose something instead of
    // only moving the ring.
    const eng::Key keys[] = {eng::Key::Up,       eng::Key::Down, eng::Key::Left, eng::Key::Right, eng::Key::Next,
                             eng::Key::Previous, eng::Key::Act,  eng::Key::Act,  eng::Key::Act};
    std::vector<eng::Key> held;
    std::set<int> scenes;
    for (int f = 0; f < 15000 && !g.rt().quitRequested(); ++f) {
        // One draw a frame decides the action: 0 to 11 press a key, 12 to 23 let one go, 24 to 27
        // are the rare ones at 1 in 100 each, and from 28 on nothing happens, so keys stay held
        // for a while.
        const int r = static_cast<int>(random() % 100);
        eng::Input& in = g.rt().input();
        if (r < 12) {
            eng::Key k = keys[random() % std::size(keys)];
            in.keyDown(k);
            held.push_back(k);
        } else if (r < 24 && !held.empty()) {
            // The latest key goes up first. One key can be in the list twice, so it may be let go
            // more often than it is really down, which is part of the disorder wanted here.
            in.keyUp(held.back());
            held.pop_back();
        } else if (r == 24) {
            in.backKey();
        } else if (r == 25) {
            eng::Vec2 p{static_cast<float>(random() % 1280), static_cast<float>(random() % 723)};
            // The finger goes down and up before the same frame, the shortest tap there can be.
            in.mouseDown(p), in.mouseUp(p);
        } else if (r == 26) {
            // The remainder runs from 0 to 200, which gives -1 to 1 in steps of 0.01: 50 becomes
            // -0.5.
            in.padStick(static_cast<float>(random() % 201) / 100 - 1, static_cast<float>(random() % 201) / 100 - 1);
        }
        // A coin toss between away and back. The state stays until 27 is drawn again, so the other
        // keys also arrive while the game is suspended.
        if (r == 27) g.rt().setSuspended(random() % 2 == 0);
        g.frame();
        scenes.insert(g.rt().scenes().activeBuildIndex());
    }
    int errors = 0;
    for (auto& l : g.rt().log().lines()) errors += l.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 0);
    // Without this the test would also pass if the keys did nothing and the game sat in the menu
    // throughout.
    EXPECT_GE(scenes.size(), 3u) << "the keys went somewhere";
}
