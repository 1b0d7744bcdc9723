#pragma once
#include "levels/DragKit.hpp"

// The plastic grinder: grinding, melting and filling. The filling screen's
// machine hands each filling over through isFilling.
class PlasticGrander : public DragKit {
public:
    PlasticGrander();

    bool isFilling = false; // a box is being filled; set by the machine's tool object

    void OnTouchBegin() override {}
};
