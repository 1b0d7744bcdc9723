#pragma once
// The plastic grinder (build index 3) with the game manager in place, and the
// moves a child makes in it.
#include "engine/Animation.hpp"
#include "levels/PlasticGrander.hpp"
#include "levels/ToolRig.hpp"
#include "shell/SelectionScript.hpp"

#include <functional>
#include <string>

namespace grinder_rig {

using eng::GameObject;
using eng::Vec3;

struct GrinderMoves {
    testing_support::GameHarness& g;
    explicit GrinderMoves(testing_support::GameHarness& game) : g(game) {}

    PlasticGrander& level() { return *g.component<PlasticGrander>("Controller"); }
    GameObject* piece(int i) { return level().grander_Equip.at(static_cast<std::size_t>(i)); }
    GameObject* hopper() { return level().grander_Box; }
    GameObject* slot(const std::string& name) { return hopper()->child(0)->findChild(name); }
    GameObject* box() { return level().kchra_Box; }
    GameObject* lighter() { return level().lighter; }
    GameObject* bowl() { return level().grander_Bowl; }
    GameObject* burner() { return level().fire_Col; }
    GameObject* machine() { return level().machine; }
    GameObject* next() { return level().next_Btn; }
    eng::SpriteRenderer* fill(int k) { return tool_rig::sprite(level().boxes.at(static_cast<std::size_t>(k))); }

    int waitUntil(const std::function<bool()>& done, int limit) {
        int n = 0;
        while (!done() && n < limit) g.frame(), ++n;
        return n;
    }

    // Drags piece i onto the hopper and waits for it to land in its slot.
    void placePiece(int i) {
        GameObject* p = piece(i);
        g.drag(p->position(), hopper()->position(), 10);
        waitUntil([p] { return !p->activeSelf(); }, 90);
    }
    void placeAllPieces() {
        for (int i = 0; i < 9; ++i) placePiece(i);
    }
    void grind() {
        g.click(level().button->path());
        waitUntil([this] { return next()->activeSelf(); }, 500);
    }
    void clickNext() { g.click("Canvas/Next"); }
    // Drags the box of ground plastic onto the bowl and waits for the lighter to come in.
    void pour() {
        g.drag(box()->position(), bowl()->position(), 10);
        waitUntil([this] { return tool_rig::colliderOn(lighter()); }, 420);
    }
    void light() {
        g.drag(lighter()->position(), burner()->position(), 10);
        waitUntil([this] { return next()->activeSelf(); }, 900);
    }
    void startBelt() { g.click("Filling/Buttons"); }
    // One touch on the machine; waits until it can be touched again (or the belt is done).
    void fillOne() {
        g.click(machine()->path());
        waitUntil([this] { return tool_rig::colliderOn(machine()) || next()->activeSelf(); }, 700);
    }
    void playToFilling() {
        placeAllPieces();
        grind();
        clickNext();
        pour();
        light();
        clickNext();
        g.frame();
    }
};

struct OwnedHarness {
    testing_support::GameHarness harness;
};

struct GrinderRig : OwnedHarness, GrinderMoves {
    explicit GrinderRig(int chosen = 5) : GrinderMoves(harness) {
        SelectionScript::scene_Id = chosen;
        tool_rig::addManager(g);
        g.startAt(3);
        g.frame();
    }
};

} // namespace grinder_rig
