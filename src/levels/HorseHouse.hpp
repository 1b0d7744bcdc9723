#pragma once
#include "engine/Component.hpp"

// The horse house as the tool objects see it: the two exit buttons shown when
// the bodies' bar is full. The level itself lives on its own branch.
class HorseHouse : public eng::Component {
public:
    eng::GameObject* home_Btn = nullptr;
    eng::GameObject* reply_Btn = nullptr;
};
