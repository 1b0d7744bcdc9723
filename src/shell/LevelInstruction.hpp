#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"

#include <vector>

// A level's spoken instruction ("Put the pieces in the grinder!"): said once
// when the level starts, as soon as time runs and no popup is open, and again
// whenever the child taps the speaker button this component sits on. A level
// of several screens names each later screen's object in `cues`, with its
// sentence at the same index of `cueClips`: when a cue shows, its sentence is
// said and becomes the one the button repeats.
class LevelInstruction : public eng::Component {
public:
    eng::AudioClip clip;
    std::vector<eng::GameObject*> cues;
    std::vector<eng::AudioClip> cueClips;
    // The button rests (greyed) this long after speaking, in real seconds, so
    // taps in a row do not stack the sentence on itself.
    float repeatAfter = 2.5f;

    // Bound to the speaker button.
    void Say();

    bool spoken() const { return spoken_; }
    // What the button says now: the level's clip, or that of the cue shown last.
    const eng::AudioClip& current() const { return current_; }

    void start() override;
    void update() override;

private:
    void speak();
    void setButtonResting(bool resting);
    bool spoken_ = false;
    bool pending_ = true; // a sentence to say as soon as time runs
    double saidAt_ = -1e9;
    eng::AudioClip current_;
    std::vector<bool> cueShown_;
};
