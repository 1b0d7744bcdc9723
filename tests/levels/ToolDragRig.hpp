#pragma once
// The tool-drag level (build index 4) with the game manager in place, as the
// grinder leaves the game on the way here, and the moves a child makes in it.
#include "levels/ToolDrag.hpp"
#include "levels/ToolRig.hpp"

#include <functional>
#include <string>

namespace tooldrag_rig {

using eng::GameObject;
using eng::Vec3;

struct ToolDragMoves {
    testing_support::GameHarness& g;
    explicit ToolDragMoves(testing_support::GameHarness& game) : g(game) {}

    GameObject* box(int k) { return g.find("Crate" + std::to_string(k) + "/Box"); }
    GameObject* bin(int k) { return g.find("Bin" + std::to_string(k) + "/Dustbin"); }
    GameObject* belt() { return g.find("Belt"); }
    GameObject* hatch() { return g.find("Road/Truck/Hatch"); }
    GameObject* truck() { return g.find("Road/Truck"); }
    GameObject* next() { return g.find("Canvas/Next"); }
    static ToolDrag& tool(GameObject* o) { return *o->getComponent<ToolDrag>(); }
    static constexpr int kBoxes = 8, kBins = 6;

    int waitUntil(const std::function<bool()>& done, int limit) {
        int n = 0;
        while (!done() && n < limit) g.frame(), ++n;
        return n;
    }
    void startBelt() { g.click("Buttons"); }
    // Drags box k onto the belt and waits for the belt to carry it into the shed.
    void carryBox(int k) {
        GameObject* b = box(k);
        ToolDrag& t = tool(b);
        g.drag(b->position(), belt()->position() + Vec3{-3.5f, 0.3f, 0}, 10);
        waitUntil([&t] { return !t.dragAllowed() && t.heldItem() == nullptr; }, 260);
    }
    void dropBin(int k) {
        GameObject* b = bin(k);
        g.drag(b->position(), hatch()->position() + Vec3{0.3f, 0.2f, 0}, 10);
        waitUntil([b] { return !b->activeSelf(); }, 120);
    }
    void playAll() {
        startBelt();
        for (int k = 0; k < kBoxes; ++k) carryBox(k);
        for (int k = 0; k < kBins; ++k) dropBin(k);
        waitUntil([this] { return next()->activeSelf(); }, 200);
    }
};

struct OwnedHarness {
    testing_support::GameHarness harness;
};

struct ToolDragRig : OwnedHarness, ToolDragMoves {
    ToolDragRig() : ToolDragMoves(harness) {
        tool_rig::addManager(g);
        GameController::isRate_US = true; // as every road here, through the grinder, leaves it
        g.startAt(4);
        g.frame();
    }
};

} // namespace tooldrag_rig
