#pragma once
#include "engine/Component.hpp"

#include <string>

// Wakes a character: makes it touchable and plays its animation.
class AnimationScript : public eng::Component {
public:
    std::string ch_Anim; // state to play

    void CharacterActive();
};
