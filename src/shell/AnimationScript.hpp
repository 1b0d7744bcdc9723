#pragma once
#include "engine/Component.hpp"

#include <string>

// Wakes a character: makes it touchable and plays its animation.
class AnimationScript : public eng::Component {
public:
    std::string ch_Anim; // state to play

    // Enables the first child's collider and plays ch_Anim on this object's animator.
    void CharacterActive();
};
