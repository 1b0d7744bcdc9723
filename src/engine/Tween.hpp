#pragma once
#include "engine/GameObject.hpp"
#include "engine/Math.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

// Tweens run on scaled frame time. The default easing is OutQuad
// (fast start, gentle stop); Ease::Linear where motion must be even.
enum class Ease { Linear, OutQuad, InOutQuad };
float applyEase(Ease ease, float t);

// Settings of one tween; start values are taken when it is created.
class Tween {
public:
    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& onComplete(std::function<void()> f) {
        onComplete_ = std::move(f);
        return *this;
    }
    void kill() { killed_ = true; }
    bool active() const { return !killed_ && !done_; }
    GameObject* target() const { return target_; }

private:
    friend class Tweens;
    GameObject* target_ = nullptr;
    std::function<void(float eased, float raw)> apply_;
    std::function<void()> onComplete_;
    float duration_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool killed_ = false, done_ = false;
};

class Tweens {
public:
    Tween& move(GameObject* target, Vec3 to, float duration);
    Tween& localMove(GameObject* target, Vec3 to, float duration);
    // Moves to `to` while hopping `jumps` times, each `power` world units high.
    Tween& jump(GameObject* target, Vec3 to, float power, int jumps, float duration);
    Tween& localJump(GameObject* target, Vec3 to, float power, int jumps, float duration);
    Tween& rotate(GameObject* target, Vec3 euler, float duration);
    Tween& scale(GameObject* target, Vec3 to, float duration);
    // Fades any colour the caller can read and write (a sprite's, an image's).
    Tween& color(GameObject* target, const std::function<Color()>& get, const std::function<void(Color)>& set, Color to,
                 float duration);

    void killTarget(const GameObject* target);
    void killAll();
    std::size_t activeCount() const;
    bool isTweening(const GameObject* target) const;

    // Advances by dt seconds; completions may start further tweens, which first move next frame.
    void tick(float dt);

private:
    Tween& add(GameObject* target, float duration, std::function<void(float, float)> apply);
    std::vector<std::unique_ptr<Tween>> tweens_;
    bool ticking_ = false;
};

} // namespace eng
