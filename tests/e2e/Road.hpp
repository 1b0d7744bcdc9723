#pragma once
// Steps of the whole-game roads that several end-to-end tests walk.
#include "levels/GrinderRig.hpp"
#include "levels/GunRig.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <string>

namespace road {

// Clicks a control once it is there and the menu's slides have settled.
inline void clickWhenShown(testing_support::GameHarness& g, const std::string& path, int settleFrames = 30) {
    for (int i = 0; i < 600 && !(g.find(path) && g.find(path)->activeInHierarchy()); ++i) g.frame();
    ASSERT_NE(g.find(path), nullptr) << path;
    g.frames(settleFrames);
    g.click(path);
}

// The same for a button a grown-up allows: the gate, when it asks, is answered.
inline void clickWhenShownPastGate(testing_support::GameHarness& g, const std::string& path, int settleFrames = 30) {
    clickWhenShown(g, path, settleFrames);
    testing_support::answerGate(g);
}

// All three screens of the grinder, through which every choice passes, to its last Next.
inline void playGrinder(testing_support::GameHarness& g) {
    g.frame();
    grinder_rig::GrinderMoves grinder(g);
    grinder.playToFilling();
    grinder.startBelt();
    for (int k = 0; k < 8; ++k) grinder.fillOne();
    clickWhenShown(g, "Canvas/Next", 5);
}

// A gun workshop from its first part to both water layers full (its last Next still to press).
inline void buildAndTestGun(testing_support::GameHarness& g) {
    gun_rig::GunMoves gun(g);
    gun.placeAllParts();
    gun.sprayAll();
    gun.clickNext();
    g.frames(10);
    gun.turnAndFill(1);
    gun.turnAndFill(2);
}

} // namespace road
