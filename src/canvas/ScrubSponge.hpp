#pragma once
#include "engine/Component.hpp"

// The sponge of the scrub scene: while the pointer is held it sits under the
// finger (the canvas follows it and scrubs there); let go, it floats back to
// its rest place beside the picture.
class ScrubSponge : public eng::Component {
public:
    float returnSpeed = 12; // world units per second

    void start() override;
    void update() override;

private:
    eng::Vec3 rest_;
};
