// The focus ring on the real scenes: what it offers, how it moves, what its
// pretend finger does, and that without a key nothing of the pointer changes.
#include "ads/AdsScript.hpp"
#include "levels/GunRig.hpp"
#include "levels/ToolRig.hpp"
#include "shell/GameManager.hpp"
#include "support/GameHarness.hpp"
#include "support/KeyPlay.hpp"

#include <gtest/gtest.h>

#include <set>

using testing_support::GameHarness;
using testing_support::KeyPlay;

namespace {

// The paths of the targets as a set, so tests compare what is offered and not the order it comes
// in.
std::set<std::string> offered(GameHarness& g) {
    std::set<std::string> out;
    for (const eng::FocusTarget& t : g.rt().focus().targets()) out.insert(t.object->path());
    return out;
}

// The manager and the flag come before the scene, and one frame runs after it so that the scene
// has started before the first key.
void startWithManager(GameHarness& g, int index) {
    tool_rig::addManager(g);
    AdsScript::is_Active = true; // as after the menu: the settings button is laid out
    g.startAt(index);
    g.frame();
}

// What the level saw of the primary pointer in each frame.
struct PointerLog {
    // pressed and released are true only in the frame of the change, while held lasts as long as
    // the finger is down.
    struct Frame {
        bool pressed, held, released;
        eng::Vec2 at;
    };
    std::vector<Frame> frames;
    // Call it once after each frame: a frame left out can lose the press or the release, and one
    // read twice counts it double.
    void read(GameHarness& g) {
        const eng::Input& in = g.rt().input();
        frames.push_back({in.pointerPressed(), in.pointerHeld(), in.pointerReleased(), in.pointerPosition()});
    }
};

} // namespace

// Mouse, key and mouse again on one rig: the list of targets is not even built before the first
// key, and the ring goes as soon as a real pointer is used.
TEST(FocusRing, WithoutAKeyItStaysAwayAndAFingerTakesOverFromIt) {
    gun_rig::GunRig gun;
    auto& g = gun.g;
    // A drag with the mouse as before: the ring is never shown and the part lands.
    gun.placePart(0);
    EXPECT_FALSE(g.rt().focus().ring().shown);
    EXPECT_TRUE(g.rt().focus().targets().empty()) << "nothing was even looked at";
    EXPECT_FALSE(gun.part(0)->activeSelf());

    KeyPlay k(g);
    k.tap(eng::Key::Next);
    EXPECT_TRUE(g.rt().focus().ring().shown);
    gun.placePart(1); // the mouse again: the ring goes
    EXPECT_FALSE(g.rt().focus().ring().shown);
    EXPECT_FALSE(gun.part(1)->activeSelf()) << "the finger's drag is the finger's alone";
}

// Logs the pointer from the pick-up to the release, then checks that it holds one press, a run of
// moves and one release.
TEST(FocusRing, ACarryByKeysIsAPressTheMovesAndAReleaseAsAFingerMakesThem) {
    gun_rig::GunRig gun;
    auto& g = gun.g;
    KeyPlay k(g);
    ASSERT_TRUE(k.ringOn(gun.part(0)));
    // Noted before the part is picked up, because afterwards the targets are the slots and the
    // part is no longer among them.
    eng::Vec2 from;
    for (const eng::FocusTarget& t : g.rt().focus().targets())
        if (t.object == gun.part(0)) from = t.point;
    PointerLog log;
    k.tap(eng::Key::Act);
    // The comma keeps each frame and its reading together in a loop without braces.
    for (int f = 0; f < 3; ++f) g.frame(), log.read(g);
    EXPECT_TRUE(g.rt().focus().ring().placing) << "the slot is offered once the part is up";
    EXPECT_EQ(offered(g), std::set<std::string>{gun.slot(0)->path()}) << "only its places, nothing else";
    k.tap(eng::Key::Act);
    while (g.rt().focus().busy()) g.frame(), log.read(g);
    // The release comes in the frame after the navigator stops being busy, and the checks below
    // expect it to be the last one logged.
    g.frame(), log.read(g);

    ASSERT_FALSE(log.frames.empty());
    EXPECT_TRUE(log.frames.front().pressed);
    EXPECT_NEAR(log.frames.front().at.x, from.x, 0.5f);
    int presses = 0, releases = 0, moves = 0;
    for (std::size_t i = 0; i < log.frames.size(); ++i) {
        presses += log.frames[i].pressed, releases += log.frames[i].released;
        // Counts the held frames in which the pointer is somewhere else than in the frame before;
        // the first frame has none before it.
        if (i > 0 && log.frames[i].held && !(log.frames[i].at == log.frames[i - 1].at)) ++moves;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_GE(moves, 8) << "it travels along a path, not in one jump";
    EXPECT_TRUE(log.frames.back().released);
    g.frames(40);
    EXPECT_FALSE(gun.part(0)->activeSelf()) << "the level took the part as from a finger";
}

TEST(FocusRing, EscapeDuringACarryPutsTheThingBackWithoutATryAgain) {
    gun_rig::GunRig gun;
    auto& g = gun.g;
    KeyPlay k(g);
    eng::Vec3 home = gun.part(0)->position();
    ASSERT_TRUE(k.ringOn(gun.part(0)));
    k.tap(eng::Key::Act);
    // The part must be up and its slot offered before the key is pressed, since the test is about
    // undoing a carry that has begun.
    ASSERT_TRUE(k.waitFor([&] { return g.rt().focus().ring().placing; }, 30));
    g.back();
    EXPECT_TRUE(k.waitFor([&] { return !g.rt().focus().busy() && !g.rt().focus().ring().placing; }, 60));
    g.frames(2);
    EXPECT_TRUE(gun.part(0)->activeSelf());
    EXPECT_LT(eng::distance(gun.part(0)->position(), home), 1e-3f);
    EXPECT_EQ(gun.oneShots("other_16"), 0) << "put back is no miss";
    // With nothing carried the same key opens the settings, as the next test uses it.
    EXPECT_FALSE(GameManager::is_Setting) << "the key undid the carry, it did not open the settings";
}

TEST(FocusRing, OnlyWhatAFingerCouldReachIsOffered) {
    GameHarness g;
    startWithManager(g, 3);
    KeyPlay k(g);
    // Targets are only worked out once a key has been used.
    k.tap(eng::Key::Next);
    std::set<std::string> level = offered(g);
    EXPECT_TRUE(level.count("GameManager/SettingsCanvas/SettingBtn"));
    // Nine pieces and the settings button.
    EXPECT_GE(level.size(), 9u + 1u) << "the pieces too";

    // The settings popup covers the level: only its own buttons are left.
    g.back();
    g.frame();
    // rfind with position 0 matches only at the start of the path, so this asks for a prefix.
    for (const std::string& path : offered(g))
        EXPECT_EQ(path.rfind("GameManager/SettingsCanvas/SettingPopup/", 0), 0u) << path;
    // The loop above would also pass with nothing offered at all.
    EXPECT_FALSE(offered(g).empty());
}

TEST(FocusRing, TabGoesInScreenOrderAndArrowsGoTheWayTheyPoint) {
    GameHarness g;
    startWithManager(g, 2);
    g.frames(60);
    KeyPlay k(g);
    ASSERT_TRUE(k.ringOn(g.find("Canvas/Level3")));
    std::vector<std::string> order;
    // Each name is noted before the step, so Level3 is entry 0. Only pairs are compared below,
    // which leaves room for other targets, such as the settings button, in between.
    for (int i = 0; i < 8; ++i) {
        order.push_back(k.focused()->name);
        k.tap(eng::Key::Next);
    }
    // The top row left to right, then the bottom row.
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("Level3"), at("Level4"));
    EXPECT_LT(at("Level5"), at("Level6"));
    EXPECT_LT(at("Level6"), at("Level7"));
    EXPECT_LT(at("Level8"), at("Level9"));

    ASSERT_TRUE(k.ringOn(g.find("Canvas/Level4")));
    // The bottom row sits half a card along: up from Level7 the nearest is Level4.
    const std::pair<eng::Key, const char*> moves[] = {
        {eng::Key::Right, "Level5"}, {eng::Key::Down, "Level8"}, {eng::Key::Left, "Level7"}, {eng::Key::Up, "Level4"}};
    // The moves form a round trip from Level4 through 5, 8 and 7 back to 4. Each starts where the
    // last one ended, so their order cannot be changed.
    for (auto [key, name] : moves) {
        k.tap(key);
        EXPECT_EQ(k.focused()->name, name);
    }
}

TEST(FocusRing, ScanningStepsByItselfAtTheStoredPace) {
    EXPECT_EQ(eng::scanIntervalMs(2000), 2000);
    EXPECT_EQ(eng::scanIntervalMs(1), eng::kDefaultScanInterval) << "on, at a pace not offered: the default";
    for (int pace : {0, 2000}) {
        GameHarness g;
        // Stored before the scene starts; for pace 0 nothing is stored, which is the setting of a
        // new player.
        if (pace) g.rt().settings().setInt(eng::kScanningKey, pace);
        startWithManager(g, 2);
        g.frames(60);
        std::vector<std::pair<long, eng::GameObject*>> changes;
        eng::GameObject* last = nullptr;
        // Six seconds with no key pressed, so a ring that moves does so by itself.
        for (int f = 0; f < 6 * 60; ++f) {
            g.frame();
            // Notes the frame only when the focus changes; last starts as null, so the ring's
            // first appearance counts as a change.
            if (eng::GameObject* now = g.rt().focus().focused(g.rt()); now != last)
                changes.emplace_back(g.frameNumber(), now), last = now;
        }
        if (!pace) {
            EXPECT_TRUE(changes.empty()) << "scanning off: the ring waits for a key";
            EXPECT_FALSE(g.rt().focus().ring().shown);
            continue;
        }
        ASSERT_GE(changes.size(), 3u);
        // Starts at 2 because the gap after the first appearance is left unchecked; from there
        // 2000 ms at 60 frames a second is 120 frames.
        for (std::size_t i = 2; i < changes.size(); ++i)
            EXPECT_EQ(changes[i].first - changes[i - 1].first, 120) << "every two seconds";
        EXPECT_TRUE(g.rt().focus().ring().shown);
    }
}
