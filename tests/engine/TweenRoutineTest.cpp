/*
 * Steps a running game frame by frame, 60 to the second, and checks what has happened by a given
 * frame. Tweens and routines both go by scaled game time, so a time scale of 0 holds them, and
 * both end when the object they belong to is destroyed. The remaining tests follow a component
 * through its calls up to a scene load, and the main camera as cameras are disabled and scenes
 * change.
 */
#include "engine/Camera.hpp"
#include "engine/Routine.hpp"
#include "engine/Tween.hpp"
#include "support/GameHarness.hpp"
#include "support/ProbeTarget.hpp"

using testing_support::GameHarness;

namespace {

// Runs up to the co_await when started, and the rest once the wait is over. It keeps a bare
// pointer, so p must also be the owner given to start(): the routine then ends before p is gone.
eng::Routine waitThenRecord(ProbeTarget* p, float seconds) {
    p->calls.emplace_back("begin");
    co_await eng::WaitSeconds{seconds};
    p->calls.emplace_back("after wait");
}

} // namespace

TEST(Tweens, EndExactlyOnTargetAndChainCompletions) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Mover");
    std::vector<std::string> done;
    g.rt().tweens().localMove(o, {2, 0, 0}, 0.5f).setEase(eng::Ease::Linear).onComplete([&] {
        done.emplace_back("move");
        g.rt().tweens().jump(o, {0, 0, 0}, 2, 1, 0.5f).onComplete([&] { done.emplace_back("jump"); });
    });
    g.frames(15); // 0.25 s: halfway on a linear move
    EXPECT_NEAR(o->localPosition.x, 1.0f, 1e-4);
    g.frames(15);
    EXPECT_EQ(done, (std::vector<std::string>{"move"}));
    EXPECT_EQ(o->localPosition, (eng::Vec3{2, 0, 0}));
    g.frames(15); // mid-jump: up in the air
    EXPECT_GT(o->localPosition.y, 1.5f);
    // One frame more than the rest of the jump needs, to allow for rounding in the summed frame
    // times.
    g.frames(16);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "jump"}));
    EXPECT_EQ(o->localPosition, (eng::Vec3{0, 0, 0}));
}

TEST(Tweens, DefaultEasingIsOutQuadAndStoppedTimeHolds) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Grower");
    g.rt().tweens().scale(o, {3, 3, 1}, 1.0f);
    g.frames(30); // half the time, three quarters of the way: 1 + 2 * 0.75
    EXPECT_NEAR(o->localScale.x, 2.5f, 1e-3);
    g.rt().time().timeScale = 0;
    g.frames(120);
    EXPECT_NEAR(o->localScale.x, 2.5f, 1e-3);
    g.rt().time().timeScale = 1;
    g.frames(31);
    EXPECT_EQ(o->localScale, (eng::Vec3{3, 3, 1}));
}

TEST(Tweens, DieWithTheirTarget) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Doomed");
    bool completed = false;
    g.rt().tweens().move(o, {5, 5, 0}, 0.2f).onComplete([&] { completed = true; });
    // Destroyed before the tween has had a frame. The 30 frames after it are 0.5 s, well past the
    // tween's 0.2 s.
    g.rt().destroy(o);
    g.frames(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(g.rt().tweens().activeCount(), 0u);
}

TEST(Routines, WaitScaledGameTimeAndEndWithTheirOwner) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Waiter");
    auto* p = o->addComponent<ProbeTarget>();
    g.rt().routines().start(p, waitThenRecord(p, 0.5f));
    EXPECT_EQ(p->calls, (std::vector<std::string>{"begin"})); // ran to its first wait at once
    g.rt().time().timeScale = 0;
    auto resumed = [&] { return std::count(p->calls.begin(), p->calls.end(), "after wait"); };
    g.frames(60);
    EXPECT_EQ(resumed(), 0);
    g.rt().time().timeScale = 1;
    // 29 frames are 0.483 s, just short of the wait; two more make 0.517 s. The 60 frames at time
    // scale 0 count for nothing.
    g.frames(29);
    EXPECT_EQ(resumed(), 0);
    g.frames(2);
    EXPECT_EQ(resumed(), 1);

    p->calls.clear();
    g.rt().routines().start(p, waitThenRecord(p, 0.5f));
    g.rt().destroy(o);
    g.frames(60);
    EXPECT_EQ(g.rt().routines().count(), 0u);
}

TEST(Lifecycle, WakeStartUpdateDestroyInOrderAndLoadsAfterTheFrame) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Spy");
    std::vector<std::string> journal;
    o->addComponent<ProbeTarget>()->journal = &journal;
    g.rt().scenes().loadScene(0); // asked for during the frame below
    g.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "start", "update", "onDestroy"}));
}

TEST(MainCamera, FollowsTheCameraThatIsLiveNow) {
    GameHarness g;
    g.startAt(0);
    eng::Camera* first = g.rt().mainCamera();
    ASSERT_NE(first, nullptr);
    first->setEnabled(false);
    EXPECT_EQ(g.rt().mainCamera(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(g.rt().mainCamera(), first);
    g.rt().scenes().loadScene(1);
    g.frame();
    eng::Camera* next = g.rt().mainCamera();
    ASSERT_NE(next, nullptr);
    // Compared by scene, not with first: the old camera went with its scene, and a new one could
    // even have the same address.
    EXPECT_EQ(next->gameObject()->scene(), g.rt().scenes().activeScene());
}
