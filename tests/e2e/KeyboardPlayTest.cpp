// The game played without a pointer: the focus ring with the keyboard, and
// one switch in scanning mode.
#include "levels/GrinderRig.hpp"
#include "support/KeyPlay.hpp"

#include <gtest/gtest.h>

using testing_support::KeyPlay;

namespace {

void grinderWithKeys(KeyPlay& k) {
    auto& g = k.g;
    grinder_rig::GrinderMoves grinder(g);
    for (int i = 0; i < 9; ++i) {
        eng::GameObject* p = grinder.piece(i);
        k.carry(p, grinder.hopper());
        ASSERT_TRUE(k.waitFor([p] { return !p->activeSelf(); }, 120)) << "piece " << i;
    }
    k.act(grinder.level().button);
    ASSERT_TRUE(k.waitFor([&] { return grinder.next()->activeSelf(); }, 500));
    k.actWhenShown("Canvas/Next");
    k.carry(grinder.box(), grinder.bowl());
    ASSERT_TRUE(k.waitFor([&] { return tool_rig::colliderOn(grinder.lighter()); }, 420));
    k.carry(grinder.lighter(), grinder.burner());
    ASSERT_TRUE(k.waitFor([&] { return grinder.next()->activeSelf(); }, 900));
    k.actWhenShown("Canvas/Next");
    g.frame();
    k.act("Filling/Buttons");
    for (int n = 0; n < 12; ++n) {
        ASSERT_TRUE(k.waitFor([&] { return tool_rig::colliderOn(grinder.machine()) || grinder.next()->activeSelf(); }, 700));
        if (grinder.next()->activeSelf()) break;
        k.act(grinder.machine());
    }
    k.actWhenShown("Canvas/Next", 1500);
}

} // namespace

TEST(KeyboardPlay, GrinderExplore) {
    grinder_rig::GrinderRig r;
    KeyPlay k(r.g);
    grinderWithKeys(k);
}
