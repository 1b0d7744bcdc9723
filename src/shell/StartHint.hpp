#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"

// The hint hand at the start of a screen where nothing else shows the child
// what to do: once `cue` shows (no cue: when the scene starts), after `delay`
// seconds of game time without a touch on the scene, the game manager's hand
// points at `target` (its world position plus `offset`, turned `angle`
// degrees). The first touch on the scene hides it, if it is still the hand
// this put there; a hand the level has shown meanwhile is left alone, and
// none is shown over it.
class StartHint : public eng::Component {
public:
    eng::GameObject* cue = nullptr;
    eng::GameObject* target = nullptr;
    eng::Vec2 offset;
    float angle = 180; // the hand points down at the target
    float delay = 2.5f;

    void start() override;
    void update() override;

    bool shown() const { return shown_; }

private:
    enum class Phase { Waiting, Armed, Done };
    Phase phase_ = Phase::Waiting;
    float waited_ = 0;
    bool shown_ = false;
    eng::Vec3 at_;
};
