#pragma once
#include "engine/Component.hpp"

// The level selection: every choice goes to the grinder level first.
class SelectionScript : public eng::Component {
public:
    static inline int scene_Id = 0;
    eng::GameObject* select = nullptr;
};
