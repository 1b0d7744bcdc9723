#pragma once
#include "engine/Routine.hpp"
#include "levels/DragKit.hpp"

#include <vector>

// The plastic grinder, through which every level choice passes:
//   screen 0  nine waste pieces into the hopper, then the switch grinds them;
//   screen 1  the box of ground plastic onto the bowl, the lighter to the burner,
//             and the melted plastic runs through the pipe into the tank;
//   screens 2 and 3  a belt of eight boxes under the filling machine (tool
//             objects "Buttons" and "Machine"); each touch fills one box and the
//             camera pans to the next.
// The last Next goes on to the level chosen in the selection.
class PlasticGrander : public DragKit {
public:
    PlasticGrander();

    eng::GameObject* camera = nullptr;     // the rig panned between boxes
    eng::GameObject* machine = nullptr;    // the filling machine: collider, "PouringClose"
    eng::GameObject* belt_Btn = nullptr;   // the belt; each child an animated roller
    eng::GameObject* button = nullptr;     // the grinder's switch
    eng::GameObject* handle = nullptr;     // the crank, animated while grinding
    eng::GameObject* kchra = nullptr;      // the heap of ground plastic; grows to (1, 1)
    eng::GameObject* kchra_Box = nullptr;  // "KachraBox": child 0 the stream, child 1 the content
    eng::GameObject* lighter = nullptr;    // "Lighter": child 0 the flame
    eng::GameObject* pipe = nullptr;       // child 0 the stream of melted plastic
    eng::GameObject* liquad_Box = nullptr; // the tank: child 0 its liquid, grows to (1, 1)
    eng::GameObject* kch_Particles = nullptr;
    eng::GameObject* pouring_Particles = nullptr;
    std::vector<eng::GameObject*> grander_Equip; // the waste pieces
    std::vector<eng::GameObject*> boxes;         // fill sprites; the height is the level
    std::vector<eng::Vec3> camera_Pos;           // camera stops, one per box after the first
    std::vector<float> obj_Size;                 // full height of each box
    eng::GameObject* grander_Box = nullptr;      // the hopper: child 0 holds one slot per piece
    eng::GameObject* grander_Bowl = nullptr;     // child 0 the mass; child 1 (its child 0 drains)
    eng::GameObject* fire_Col = nullptr;         // the burner: child 0 the fire

    bool isFilling = false; // a box is being filled; set by the machine's tool object

    void start() override;
    void OnTouchBegin() override;
    void ItemsCollection(eng::Vec2 pos1, eng::Vec2 pos2);
    void BoxFilling();
    eng::Routine LiquadPlastic();

    // Read by tests: the box filled next.
    int nextBox() const { return counter; }

protected:
    void focusThings(std::vector<eng::FocusTarget>& out) override;
    void levelFrame() override;
    bool dropTests(eng::GameObject* item) override;
    void beforeReturn(eng::GameObject* item) override;
    void setUpScreen(int next) override;
    void beforeLeaving() override;

private:
    void grinding();
    void pouring(eng::GameObject* box);
    void lighting(eng::GameObject* light);
    void piecePlaced(eng::GameObject* piece, eng::GameObject* slot);
    void boxFull();
    void setBeltRunning(bool running);

    int counter = 7;
};
