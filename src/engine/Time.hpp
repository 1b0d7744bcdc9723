#pragma once

namespace eng {

// Frame clock. Scaled values stop while timeScale is 0 (an open popup) and
// while the game is held (a full-screen advert covers it).
class Time {
public:
    float deltaTime() const { return held_ ? 0 : unscaledDelta_ * timeScale; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    // Seconds of scaled game time since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    long frameCount() const { return frames_; }

    float timeScale = 1;
    // This frame's scaled time stands still, whatever the time scale.
    bool held() const { return held_; }

    void advance(float unscaledDelta, bool held = false) {
        unscaledDelta_ = unscaledDelta;
        held_ = held;
        time_ += deltaTime();
        unscaledTime_ += unscaledDelta;
        ++frames_;
    }

private:
    float unscaledDelta_ = 0;
    bool held_ = false;
    double time_ = 0;
    double unscaledTime_ = 0;
    long frames_ = 0;
};

} // namespace eng
