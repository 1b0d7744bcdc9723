#pragma once
#include "engine/Component.hpp"

// The level selection: every choice goes to the grinder level first.
class SelectionScript : public eng::Component {
public:
    static inline int scene_Id = 0;
    eng::GameObject* select = nullptr;

    static constexpr int kFirstLevel = 3;
    static constexpr float kPressTime = 0.1f;

    void SceneLoad(int scene);

private:
    eng::ObjectId selectId_ = 0;
};
