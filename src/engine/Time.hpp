#pragma once

namespace eng {

// Frame clock. Scaled values stop while timeScale is 0 (an open popup).
class Time {
public:
    float deltaTime() const { return unscaledDelta_ * timeScale; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    // Seconds of scaled game time since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    long frameCount() const { return frames_; }

    float timeScale = 1;

    void advance(float unscaledDelta) {
        unscaledDelta_ = unscaledDelta;
        time_ += deltaTime();
        unscaledTime_ += unscaledDelta;
        ++frames_;
    }

private:
    float unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    long frames_ = 0;
};

} // namespace eng
