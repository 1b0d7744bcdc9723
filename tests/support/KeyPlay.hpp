#pragma once
// Playing with keys only: the moves a child makes with the focus ring, by
// keyboard (Tab to the thing, Enter to act) or with one switch in scanning
// mode (wait for the ring, then press).
#include "engine/Focus.hpp"
#include "support/GameHarness.hpp"
#include "support/RingShots.hpp"

#include <cmath>
#include <functional>
#include <string>

namespace testing_support {

struct KeyPlay {
    GameHarness& g;
    bool scanning = false;      // one key only: the ring steps by itself
    RingShots* shots = nullptr; // pictures of the ring, when a test wants them
    std::string nextShot;       // the name of the picture the next act takes, ring in place
    explicit KeyPlay(GameHarness& game, bool scan = false) : g(game), scanning(scan) {}

    void shot(const std::string& name) {
        if (shots) shots->shoot(name);
    }
    void shotBeforeNextAct(const std::string& name) { nextShot = name; }
    // Until the ring has glided onto its thing (which may still be sliding in).
    void settleRing() {
        eng::ScreenRect last{-1, -1, -1, -1};
        for (int i = 0; i < 240; ++i) {
            g.frame();
            eng::ScreenRect r = focus().ring().rect;
            if (std::abs(r.x - last.x) + std::abs(r.y - last.y) + std::abs(r.w - last.w) < 0.5f) return;
            last = r;
        }
    }

    eng::FocusNavigator& focus() { return g.rt().focus(); }
    eng::GameObject* focused() { return focus().focused(g.rt()); }
    // A key pressed and let go within one frame.
    void tap(eng::Key k) {
        g.rt().input().keyDown(k);
        g.rt().input().keyUp(k);
        g.frame();
    }
    bool waitFor(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) g.frame();
        return done();
    }
    // Brings the ring to `o`: Tab by Tab, or waiting while it scans.
    bool ringOn(eng::GameObject* o) {
        if (!o) return false;
        if (scanning) return waitFor([&] { return focused() == o; }, 60 * 60);
        if (!focus().ring().shown) tap(eng::Key::Next);
        for (int i = 0; i < 80 && focused() != o; ++i) tap(eng::Key::Next);
        return focused() == o;
    }
    // Rings `o` and presses the one key.
    void act(eng::GameObject* o) {
        ASSERT_TRUE(ringOn(o)) << (o ? o->path() : std::string("null"));
        if (!nextShot.empty()) {
            settleRing();
            shot(nextShot);
            nextShot.clear();
        }
        tap(eng::Key::Act);
        g.frame(); // the pretend finger's events land in the frame after the key
        waitFor([&] { return !focus().busy(); });
    }
    void act(const std::string& path) {
        ASSERT_TRUE(waitFor([&] { return g.find(path) && g.find(path)->activeInHierarchy(); })) << path;
        act(g.find(path));
    }
    // Rings a button once it is there and can be reached.
    void actWhenShown(const std::string& path, int limit = 900) {
        ASSERT_TRUE(waitFor(
            [&] {
                eng::GameObject* o = g.find(path);
                if (!o || !o->activeInHierarchy()) return false;
                for (const eng::FocusTarget& t : focus().targets())
                    if (t.object == o) return true;
                if (!focus().ring().shown && !scanning) tap(eng::Key::Next);
                return false;
            },
            limit))
            << path << " among " << describeTargets();
        act(g.find(path));
    }
    std::string describeTargets() {
        std::string out;
        for (const eng::FocusTarget& t : focus().targets()) out += t.object->path() + " ";
        return out.empty() ? "no targets" : out;
    }
    // Lifts `item` and puts it on `place` (a place the ring offers once it is lifted).
    void carry(eng::GameObject* item, eng::GameObject* place) {
        ASSERT_TRUE(ringOn(item)) << item->path();
        const std::string name = nextShot;
        if (!name.empty()) settleRing(), shot(name), nextShot.clear();
        tap(eng::Key::Act);
        ASSERT_TRUE(waitFor([&] { return focus().ring().placing; }, 30)) << "no places for " << item->path();
        if (!name.empty()) nextShot = name + "-carrying";
        act(place);
    }
};

} // namespace testing_support
