#pragma once
#include "engine/Component.hpp"

// The level selection: every choice goes to the grinder level first.
class SelectionScript : public eng::Component {
public:
    static inline int scene_Id = 0;    // the level chosen, played after the grinder
    eng::GameObject* select = nullptr; // the card last pressed

    static constexpr int kFirstLevel = 3;
    static constexpr float kPressTime = 0.1f;

    // Chooses build index `scene`: the pressed card grows a little, then the
    // loading screen takes the child to the grinder level (kFirstLevel).
    void SceneLoad(int scene);

private:
    eng::ObjectId selectId_ = 0;
};
