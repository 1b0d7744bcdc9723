// Hooks that change the tree, the destroy list or the routine list while the
// engine walks them; run these under the sanitizer build too.
#include "engine/Audio.hpp"
#include "engine/Registry.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Tween.hpp"
#include "support/GameHarness.hpp"

#include <fstream>
#include <functional>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// A component whose hooks the test fills in.
struct Hooked : eng::Component {
    std::function<void(Hooked&)> onAwake, onStart, onUpdate, onGone;
    std::vector<std::string> calls;
    // What a scene-loaded Hooked does on waking (set by the test, cleared after).
    static inline std::function<void(Hooked&)> sceneAwake, sceneGone;

    void awake() override {
        calls.emplace_back("awake");
        if (onAwake) onAwake(*this);
        else if (sceneAwake) sceneAwake(*this);
    }
    void start() override {
        calls.emplace_back("start");
        if (onStart) onStart(*this);
    }
    void update() override {
        calls.emplace_back("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override {
        if (onGone) onGone(*this);
        else if (sceneGone) sceneGone(*this);
    }
};

int countOf(const std::vector<std::string>& calls, const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

// Build list of two small scenes, each with `n` objects carrying Hooked.
void useHookedScenes(GameHarness& g, const TempDir& dir, int n) {
    std::string objects;
    for (int i = 0; i < n; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "H)" + std::to_string(i) +
                   R"(", "components": [{"type": "Hooked"}]})";
    for (const char* name : {"a", "b"})
        std::ofstream(dir.file(std::string(name) + ".json")) << R"({"format": 1, "objects": [)" << objects << "]}";
    g.rt().scenes().setBuildList({dir.file("a").string(), dir.file("b").string()});
}

struct ClearSceneHooks {
    ~ClearSceneHooks() { Hooked::sceneAwake = Hooked::sceneGone = nullptr; }
};

} // namespace

RW_COMPONENT(Hooked) {}

TEST(LifecycleEdges, AnOnDestroyThatDestroysOthersTakesThemAlongSafely) {
    GameHarness g;
    g.startAt(0);
    std::vector<eng::GameObject*> others;
    others.reserve(20);
    for (int i = 0; i < 20; ++i) others.push_back(g.spawn("Other" + std::to_string(i)));
    auto* first = g.spawn("First")->addComponent<Hooked>();
    first->onGone = [&](Hooked&) {
        for (auto* o : others) g.rt().destroy(o); // grows the list being walked
    };
    std::vector<eng::ObjectId> ids;
    ids.reserve(others.size());
    for (auto* o : others) ids.push_back(o->id());
    g.frame();
    g.rt().destroy(first->gameObject());
    g.frame();
    for (auto id : ids) EXPECT_EQ(g.rt().findObject(id), nullptr);
}

TEST(LifecycleEdges, WakingAndEndingScenesMayAddAndMoveRoots) {
    TempDir dir;
    GameHarness g;
    useHookedScenes(g, dir, 6);
    ClearSceneHooks clear;
    int spawned = 0;
    // Each wake adds a root and the first also moves itself to the keep-alive set:
    // both change the scene's root list while the load is waking it.
    Hooked::sceneAwake = [&](Hooked& h) {
        if (h.gameObject()->name == "H0") g.rt().scenes().keepAcrossScenes(h.gameObject());
        for (int i = 0; i < 4; ++i)
            g.rt().scenes().activeScene()->adoptRoot(std::make_unique<eng::GameObject>(g.rt(), "Spawned"));
        ++spawned;
    };
    g.startAt(0);
    EXPECT_EQ(spawned, 6); // every scene object woke once
    Hooked::sceneAwake = nullptr;
    // Ending the scene: each onDestroy adds a root to the scene going away.
    Hooked::sceneGone = [&](Hooked& h) {
        if (eng::Scene* s = h.gameObject()->scene(); s && s != &g.rt().scenes().keepAlive())
            for (int i = 0; i < 4; ++i) s->adoptRoot(std::make_unique<eng::GameObject>(g.rt(), "Late"));
    };
    g.rt().scenes().loadScene(1);
    g.frame();
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 1);
    EXPECT_NE(g.rt().scenes().keepAlive().findRoot("H0"), nullptr);
}

TEST(LifecycleEdges, ARoutineMayStopItselfAndItsOwnersOtherRoutines) {
    GameHarness g;
    g.startAt(0);
    auto* h = g.spawn("Runner")->addComponent<Hooked>();
    int after = 0;
    auto selfStopping = [](Hooked* owner, int* afterStop) -> eng::Routine {
        co_await eng::WaitSeconds{0.1f};
        owner->runtime().routines().stopOwnedBy(owner);
        ++*afterStop; // the rest of this step still runs; the routine ends at its next wait
        co_await eng::WaitSeconds{0.1f};
        ++*afterStop;
    };
    auto other = [](int* afterStop) -> eng::Routine {
        co_await eng::WaitSeconds{0.5f};
        *afterStop += 100;
    };
    g.rt().routines().start(h, selfStopping(h, &after));
    g.rt().routines().start(h, other(&after));
    // Stopping at once, before the first wait, is allowed too.
    auto immediate = [](Hooked* owner) -> eng::Routine {
        owner->runtime().routines().stopOwnedBy(owner);
        co_await eng::WaitSeconds{0.1f};
    };
    auto* h2 = g.spawn("Quitter")->addComponent<Hooked>();
    g.rt().routines().start(h2, immediate(h2));
    g.frames(60);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(g.rt().routines().count(), 0u);
}

TEST(LifecycleEdges, StartSkipsComponentsSwitchedOffEarlierInTheSameBatch) {
    GameHarness g;
    g.startAt(0);
    auto* a = g.spawn("A")->addComponent<Hooked>();
    auto* b = g.spawn("B")->addComponent<Hooked>();
    auto* c = g.spawn("C")->addComponent<Hooked>();
    a->onStart = [&](Hooked&) {
        b->setEnabled(false);
        c->gameObject()->setActive(false);
    };
    g.frame();
    EXPECT_EQ(countOf(b->calls, "start"), 0);
    EXPECT_EQ(countOf(c->calls, "start"), 0);
    b->setEnabled(true);
    c->gameObject()->setActive(true);
    g.frame();
    EXPECT_EQ(countOf(b->calls, "start"), 1);
    EXPECT_EQ(countOf(c->calls, "start"), 1);
    EXPECT_EQ(countOf(c->calls, "update"), 1);
}

TEST(LifecycleEdges, ObjectsWokenLateAndSoundsEnabledBeforeTheirStart) {
    GameHarness g;
    g.startAt(0);
    // Inactive from the start: nothing wakes until it is switched on.
    eng::GameObject* sleeper = g.spawn("Sleeper");
    sleeper->setActive(false);
    auto* s = sleeper->addComponent<Hooked>();
    g.frame();
    sleeper->setActive(true);
    sleeper->setActive(false);
    g.frame();
    EXPECT_TRUE(s->calls.empty());
    sleeper->setActive(true);
    g.frame();
    EXPECT_EQ(s->calls, (std::vector<std::string>{"awake", "start", "update"}));

    // A channel switched off in the scene and switched on before its start plays once.
    eng::GameObject* speaker = g.spawn("Speaker");
    auto* src = speaker->addComponent<eng::AudioSource>();
    src->clip.name = "click";
    src->playOnAwake = true;
    eng::TreeAccess::setUp(*src, "AudioSource", false);
    src->setEnabled(true);
    g.frame();
    int plays = 0;
    for (auto& e : g.audio().events) plays += e.source == "Speaker" && e.action == "play";
    EXPECT_EQ(plays, 1);
}

TEST(LifecycleEdges, ATweenCompletionMayKillEveryTween) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.spawn("Mover");
    bool later = false;
    g.rt().tweens().localMove(o, {1, 0, 0}, 0.1f).onComplete([&] { g.rt().tweens().killAll(); });
    g.rt().tweens().localMove(o, {2, 0, 0}, 0.1f).onComplete([&] { later = true; });
    g.frames(10);
    EXPECT_FALSE(later);
    EXPECT_EQ(g.rt().tweens().activeCount(), 0u);
}

TEST(LifecycleEdges, AnOnDestroyThatMovesOrTweensObjectsLeavesNothingDangling) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* parent = g.spawn("Parent");
    auto child = [&](const char* name) {
        auto o = std::make_unique<eng::GameObject>(g.rt(), name);
        eng::GameObject* raw = o.get();
        eng::TreeAccess::adopt(*parent, std::move(o));
        return raw->addComponent<Hooked>();
    };
    Hooked* a = child("A");
    Hooked* b = child("B");
    Hooked* c = child("C");
    std::vector<std::string> gone;
    // A leaves for the scene's roots as it goes; B starts a tween on itself and a routine.
    a->onGone = [&](Hooked& h) {
        gone.emplace_back("A");
        h.gameObject()->setParent(nullptr);
    };
    b->onGone = [&](Hooked& h) {
        gone.emplace_back("B");
        g.rt().tweens().localMove(h.gameObject(), {9, 9, 0}, 1.0f);
        auto r = [](Hooked* owner) -> eng::Routine {
            co_await eng::WaitSeconds{0.2f};
            owner->calls.emplace_back("routine after destroy");
        };
        g.rt().routines().start(&h, r(&h));
    };
    c->onGone = [&](Hooked&) { gone.emplace_back("C"); };
    g.rt().tweens().localMove(c->gameObject(), {5, 5, 0}, 1.0f); // C is tweening when the parent goes
    g.frame();
    g.rt().destroy(parent);
    g.frame();
    g.frames(60); // a tween or routine left on a freed object would touch freed memory here
    EXPECT_EQ(gone, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(g.rt().tweens().activeCount(), 0u);
    EXPECT_EQ(g.rt().routines().count(), 0u);
}
