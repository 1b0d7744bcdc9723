#pragma once
#include "engine/Component.hpp"
#include "engine/Focus.hpp"

class VoskelMasking;

// The sponge of the scrub scene: while the pointer is held it sits under the
// finger (the canvas follows it and scrubs there); let go, it floats back to
// its rest place beside the picture.
class ScrubSponge : public eng::Component, public eng::FocusSource {
public:
    float returnSpeed = 12; // world units per second
    // The canvas it scrubs. The canvas follows the sponge for the mouse; a
    // finger is not a mouse here, so while one is down the canvas reads the
    // touches, which land under the sponge all the same.
    VoskelMasking* canvas = nullptr;

    void start() override;
    void update() override;
    // For the focus ring: the whole picture, to rub all over.
    void focusTargets(std::vector<eng::FocusTarget>& out) override;

private:
    eng::Vec3 rest_;
};
