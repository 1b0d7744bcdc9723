#pragma once
#include "levels/DragKit.hpp"

#include <string>

class HorseHouse;
class PlasticGrander;

// One touchable tool object; its own object's name picks its role:
//   "Buttons"  starts a belt (its children's animations) and a loop, arms next_Obj;
//   "Box"      is dragged onto a belt (col_Obj), which carries it to pos1;
//   "Dustbin"  is dragged into a collecting place (col_Obj) and drops in;
//   "Machine"  plays its filling animation, whose event calls ActiveObject;
//   "Body"     plays death_Anim on its parent and an effect, and fills a bar.
// Each instance only reacts to touches on its own object.
class ToolDrag : public DragKit {
public:
    ToolDrag();

    PlasticGrander* plastic_Grander = nullptr; // "Machine": whose isFilling ActiveObject sets
    HorseHouse* horse_House = nullptr;         // "Body": whose exit buttons the full bar shows
    std::string death_Anim;                    // "Body": state played on the parent
    eng::GameObject* fill_Bar = nullptr;       // "Body": the bar sprite; its parent is the frame
    eng::GameObject* target = nullptr;         // "Body": the effect object; "Dustbin": hidden at the end
    eng::GameObject* belt_Btn = nullptr;       // "Box": the belt, one animated child per roller
    eng::Vec2 pos;                             // "Box": local landing point on the belt
    eng::Vec2 pos1;                            // "Box": local point the belt carries it to
    eng::GameObject* col_Obj = nullptr;        // drop target; "Machine": the pouring effect
    eng::GameObject* next_Obj = nullptr;       // armed when this object's step is done
    float time = 0;                            // "Box": seconds from pos to pos1
    int id = 0;                                // "Buttons": 0 water loop and fixed hint, else belt loop

    void start() override;
    void OnTouchBegin() override;

    void ButtonOnAndOff();
    // Called by the scene (the machine's filling animation) when pouring begins.
    void ActiveObject();

    // Read by tests.
    bool dragAllowed() const { return isDrag; }

protected:
    void focusThings(std::vector<eng::FocusTarget>& out) override;
    bool touchAllowed() const override;
    bool dropTests(eng::GameObject* item) override;
    bool releaseAllowed(eng::GameObject* item) const override;
    void beforeReturn(eng::GameObject* item) override;

private:
    void LoadingBar();
    void touchBody();
    void startMachine();
    void boxSequence(eng::GameObject* box);
    void boxArrived();
    void binSequence(eng::GameObject* bin);
    void binDropped(eng::GameObject* bin);
    void setBeltRunning(bool running, bool restart);
    void logCounter();

    bool isDrag = true;
};
