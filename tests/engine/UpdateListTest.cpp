// A frame updates what a walk of every object finds started, enabled and
// active, in the tree's order, whether it walks or reuses the last frame's
// list because nothing changed.
#include "engine/Component.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "support/GameHarness.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testing_support::GameHarness;

namespace {

std::vector<std::string> gUpdated;

struct Ticker : eng::Component {
    eng::GameObject* flip = nullptr; // switched on and off by every update
    void update() override {
        gUpdated.push_back(gameObject()->path());
        if (flip) flip->setActive(!flip->activeSelf());
    }
};

eng::GameObject* ticking(eng::Runtime& rt, eng::GameObject* parent, const std::string& name) {
    auto o = std::make_unique<eng::GameObject>(rt, name);
    o->addComponent<Ticker>();
    eng::GameObject* at = o.get();
    if (parent) eng::TreeAccess::adopt(*parent, std::move(o));
    else rt.scenes().activeScene()->adoptRoot(std::move(o));
    return at;
}

std::unique_ptr<eng::GameObject> loose(eng::Runtime& rt, const std::string& name) {
    auto o = std::make_unique<eng::GameObject>(rt, name);
    o->addComponent<Ticker>();
    return o;
}

// What a frame should update, read off every object: the enabled components
// of active objects (what is new gets woken and started first).
std::vector<std::string> walked(eng::Runtime& rt) {
    std::vector<std::string> out;
    rt.forEachObject([&](eng::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (dynamic_cast<Ticker*>(c.get()) && c->enabled()) out.push_back(o.path());
    });
    return out;
}

} // namespace

TEST(UpdateList, EachFrameUpdatesWhatAWalkOfEveryObjectFinds) {
    GameHarness g;
    eng::Runtime& rt = g.rt();
    rt.scenes().enter(std::make_unique<eng::Scene>("ticks", 0));
    eng::GameObject* a = ticking(rt, nullptr, "A");
    eng::GameObject* b = ticking(rt, a, "B");
    ticking(rt, b, "C");
    eng::GameObject* d = ticking(rt, nullptr, "D");
    eng::GameObject* e = ticking(rt, d, "E");
    eng::GameObject* flipped = nullptr;
    // Made a frame before they join the tree, so that joining is the only change.
    std::unique_ptr<eng::GameObject> child = loose(rt, "H"), root = loose(rt, "I"), heldChild, heldRoot;

    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"as made", [] {}},
        {"an object switched off", [&] { b->setActive(false); }},
        {"switched on again", [&] { b->setActive(true); }},
        {"a component disabled (and an object added)",
         [&] {
             a->getComponent<Ticker>()->setEnabled(false);
             ticking(rt, a, "J");
         }},
        {"and enabled", [&] { a->getComponent<Ticker>()->setEnabled(true); }},
        {"a component disabled, and enabled as by the loader",
         [&] {
             b->getComponent<Ticker>()->setEnabled(false);
             ticking(rt, b, "K");
         }},
        {"(as by the loader)", [&] { eng::TreeAccess::setUp(*b->getComponent<Ticker>(), "Ticker", true); }},
        {"an object made earlier adopted", [&] { eng::TreeAccess::adopt(*a, std::move(child)); }},
        {"an object taken out of its parent", [&] { heldChild = eng::TreeAccess::release(*a, a->findChild("J")); }},
        {"a root made earlier adopted", [&] { rt.scenes().activeScene()->adoptRoot(std::move(root)); }},
        {"a root taken out", [&] { heldRoot = rt.scenes().activeScene()->releaseRoot(rt.scenes().find("I")); }},
        {"an object added under another", [&] { ticking(rt, e, "F"); }},
        {"a second component on an object", [&] { d->addComponent<Ticker>(); }},
        {"an object moved under one switched off",
         [&] {
             d->setActive(false);
             e->setParent(a);
         }},
        {"the parent switched on", [&] { d->setActive(true); }},
        {"an object destroyed", [&] { rt.destroy(b); }},
        {"a root moved to the kept set, which comes first", [&] { rt.scenes().keepAcrossScenes(d); }},
        {"an update switching an earlier object on and off",
         [&] {
             flipped = ticking(rt, nullptr, "Flipped");
             ticking(rt, nullptr, "Flipper")->getComponent<Ticker>()->flip = flipped;
         }},
        {"another scene entered",
         [&] {
             rt.scenes().enter(std::make_unique<eng::Scene>("more", 1));
             ticking(rt, nullptr, "G");
         }},
    };
    for (const auto& [label, change] : cases) {
        change();
        // The frame after the change, and those after it, in which nothing
        // changes but what updates themselves do.
        for (int frame = 0; frame < 3; ++frame) {
            const std::vector<std::string> expected = walked(rt);
            gUpdated.clear();
            g.frame();
            EXPECT_EQ(gUpdated, expected) << label << ", frame " << frame;
        }
    }
    gUpdated.clear();
}

namespace {
struct Still : eng::Component {}; // keeps the empty update
struct Heir : Ticker {};          // updates through its base's
} // namespace

TEST(UpdateList, ComponentsWithoutAnUpdateOfTheirOwnAreLeftOutOfTheList) {
    GameHarness g;
    eng::Runtime& rt = g.rt();
    rt.scenes().enter(std::make_unique<eng::Scene>("ticks", 0));
    eng::GameObject* o = rt.scenes().activeScene()->adoptRoot(std::make_unique<eng::GameObject>(rt, "O"));
    o->addComponent<Still>();
    auto* heir = o->addComponent<Heir>();
    auto* ticker = o->addComponent<Ticker>();
    std::vector<eng::Component*> live;
    rt.startPending(&live);
    EXPECT_EQ(live, (std::vector<eng::Component*>{heir, ticker}));
    gUpdated.clear();
    g.frame();
    EXPECT_EQ(gUpdated, (std::vector<std::string>{"O", "O"}));
    gUpdated.clear();
}
