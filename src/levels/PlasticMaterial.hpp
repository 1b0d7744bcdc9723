#pragma once
#include "engine/Routine.hpp"
#include "levels/DragKit.hpp"

#include <vector>

namespace eng {
class Animator;
}

// Sort loose waste into the three compartments of a bin, then load five
// buckets onto a truck that the child drives back and forth with two
// hold-to-scroll buttons, and send it off.
class PlasticMaterial : public DragKit {
public:
    PlasticMaterial();

    eng::GameObject* bg = nullptr;         // the view the scroll buttons move along x
    eng::GameObject* popup_Text = nullptr; // its parent carries the canvas it is drawn on
    eng::GameObject* left = nullptr;       // "Left"
    eng::GameObject* right = nullptr;      // "Right"
    eng::GameObject* touch_Control = nullptr;
    std::vector<eng::GameObject*> dust_Equip;  // named "Item", "Item1" or "Item2" by kind
    std::vector<eng::GameObject*> dust_Bucket; // in loading order
    std::vector<eng::Vec2> pos;                // entry 4: where the truck stops (local)
    std::vector<float> time;                   // entry 4: how long it takes to get there
    eng::GameObject* dustbin = nullptr;
    eng::GameObject* dustpin_Pos = nullptr;   // the loading place on the truck
    std::vector<eng::GameObject*> motors_Car; // entry 4: the truck; its child 0 animates it

    // A press takes an item or the current bucket, or starts a scroll button.
    void OnTouchBegin() override;
    // A release puts the held piece back and stops a scroll button.
    void OnTouchEnded() override;
    // The held item over the bin is accepted: a jump to `pos1`, then a settle at `pos2` (local places).
    void ItemsCollection(eng::Vec2 pos1, eng::Vec2 pos2);
    // Brings the truck (motors_Car[4]) to pos[4] in time[4] seconds.
    void MotorsCars();
    // The timed routine that hides the pop-up text after 1.5 s.
    eng::Routine StartText();

    // Read by tests: a scroll button is held.
    bool scrollingLeft() const { return isLeft; }
    bool scrollingRight() const { return isRight; }

protected:
    void focusThings(std::vector<eng::FocusTarget>& out) override;
    void levelFrame() override;
    bool dropTests(eng::GameObject* item) override;
    void setUpScreen(int next) override;
    void beforeLeaving() override;

private:
    void itemJumpedIn(eng::GameObject* item, eng::Vec2 settle);
    void itemSorted();
    void bucketTest(eng::GameObject* bucket);
    void bucketOnTruck(eng::GameObject* bucket);
    void bucketLoaded(eng::GameObject* bucket);
    void truckArrived();
    void truckLeaves();
    void releaseScroll(bool& flag, const char* logLine);
    eng::GameObject* truck() const;
    eng::Animator* truckAnimator() const;
    void animateTruck(const char* state);
    eng::GameObject* currentBucket() const;
    void setPopupLayer(bool top);
    bool isBucket(const eng::GameObject* o) const;

    bool isLeft = false;
    bool isRight = false;
};
