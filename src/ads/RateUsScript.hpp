#pragma once
#include "engine/Component.hpp"

#include <string>

namespace eng {
class Image;
}

// Asks the player to rate the game in the store: on a schedule of scene
// starts, or because the scene shows the prompt itself (the horse house).
// Either answer restarts time and unlocks dragging; choosing to rate stops
// the prompt for good.
class RateUsScript : public eng::Component {
public:
    std::string rateUsLink;             // application id; content/config.json's when left empty
    eng::Image* blackTexture = nullptr; // full-screen dimmer that catches touches while the prompt is up
    eng::GameObject* rateUsCanvas = nullptr;
    eng::GameObject* rateUsPopUp = nullptr; // the window with its two buttons
    bool isCounterBased = false;
    int afterHowMuchIteration = 4; // period, in counted scene starts

    static constexpr const char* kRatedKey = "IsWeRated";
    static constexpr float kFadeTime = 0.3f;

    void start() override;

    void ShowRateUsPopUp();
    void rateUsButton();
    void WillRateUsLaterButton();

    static void resetSchedule() { iterationCounter = 0; }
    static int scheduleCounter() { return iterationCounter; }

private:
    void HideRateUs();
    // The button's sound and effect at `at`, where the child pressed, as the prompt closes.
    void answered(int sound, int effect, eng::Vec3 at);
    eng::Vec3 pressedAt();

    // Shared by every prompt for the run, never stored: a new launch counts from 0.
    static inline int iterationCounter = 0;
};
