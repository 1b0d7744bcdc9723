#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"

// A level's spoken instruction ("Put the pieces in the grinder!"): said once
// when the level starts, as soon as time runs and no popup is open, and again
// whenever the child taps the speaker button this component sits on.
class LevelInstruction : public eng::Component {
public:
    eng::AudioClip clip;
    // The button rests (greyed) this long after speaking, in real seconds, so
    // taps in a row do not stack the sentence on itself.
    float repeatAfter = 2.5f;

    // Bound to the speaker button.
    void Say();

    bool spoken() const { return spoken_; }

    void update() override;

private:
    void setButtonResting(bool resting);
    bool spoken_ = false;
    double saidAt_ = -1e9;
};
