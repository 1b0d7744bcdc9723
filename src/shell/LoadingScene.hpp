#pragma once
#include "engine/Component.hpp"

namespace eng {
struct SceneTemplate;
}
class AdsPlacement;

// The loading screen: every scene change passes through it. It creates the
// persistent game manager once, fills its bar and then loads `sceneIndex`.
class LoadingScene : public eng::Component {
public:
    AdsPlacement* ads_Script = nullptr;
    const eng::SceneTemplate* game_Manager = nullptr;
    eng::GameObject* FillingBar = nullptr;
    eng::GameObject* LoadingBg = nullptr;
    eng::GameObject* numText = nullptr;
    eng::GameObject* adsText = nullptr;

    static inline int sceneIndex = 1;     // build index loaded when the bar is full
    static inline bool is_Create = false; // the game manager exists for this run

    static constexpr float kFullWidth = 4.79f;
    static constexpr float kHeight = 0.42f;
    static constexpr float kFillRate = 1.3f; // units per second of scaled time

    void start() override;
    void update() override;

private:
    bool isOk = false;
};
