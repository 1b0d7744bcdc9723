#pragma once
#include "engine/Component.hpp"

class VoskelMasking;

// Watches the scrub canvas and, once enough of the dirt is gone, praises the
// child and shows the Next button, which leaves through the loading screen.
class ScrubProgress : public eng::Component {
public:
    VoskelMasking* canvas = nullptr;
    eng::GameObject* next_Btn = nullptr;
    // Shows the rubbing motion over the picture from the start until the child
    // first touches the scene; the game manager's hint hand stays hidden here.
    eng::GameObject* hint_Hand = nullptr;
    // On the canvas's own scale: -100 nothing clear, 100 all clear; 60 is
    // four pixels in five transparent.
    float showAt = 60;
    int nextScene = 2; // the level selection
    // The sponge's soft rubbing (an other_Sound index; -1 silent), played again
    // every `rubEvery` real seconds for as long as strokes wipe mud away.
    int rub_Sound = -1;
    float rubEvery = 0.25f;

    void start() override;
    void update() override;
    void onDestroy() override;
    // The Next button: leaves through the loading screen for build index nextScene.
    void Next();

    bool done() const { return done_; }      // the goal was reached
    float latest() const { return latest_; } // the last share reported, on the canvas's scale

private:
    void onProgress(float precentage);
    int subscription_ = 0;
    bool done_ = false;
    float latest_ = -100;
    double rubbedAt_ = -1e9;
};
