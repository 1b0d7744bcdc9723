/*
 * Animates values of game objects over time. A maker such as move() captures the start value at
 * once and gives add() a function that writes the blend; tick() then feeds it eased and raw
 * progress until raw reaches 1, runs the completion and drops what is finished or killed. The
 * functions hold plain object pointers, so an object must outlive its tweens or have them killed
 * first.
 */
#include "engine/Tween.hpp"

#include <cmath>

namespace eng {

// At t = 0.25 OutQuad gives 0.4375 and InOutQuad 0.125. The two InOutQuad halves meet at 0.5, so
// there is no jump in the middle.
float applyEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Tween& Tweens::add(GameObject* target, float duration, std::function<void(float, float)> apply) {
    auto t = std::make_unique<Tween>();
    t->target_ = target;
    t->duration_ = duration;
    t->apply_ = std::move(apply);
    tweens_.push_back(std::move(t));
    // The reference is to the heap object, not the list slot, so it survives growth of the list
    // but ends when the tween is dropped.
    return *tweens_.back();
}

Tween& Tweens::move(GameObject* o, Vec3 to, float d) {
    Vec3 from = o->position();
    return add(o, d, [o, from, to](float e, float) { o->setPosition(lerp(from, to, e)); });
}

Tween& Tweens::localMove(GameObject* o, Vec3 to, float d) {
    Vec3 from = o->localPosition;
    return add(o, d, [o, from, to](float e, float) { o->localPosition = lerp(from, to, e); });
}

// The hop follows raw time so every jump is a full arc whatever the easing.
static float hop(float raw, float power, int jumps) {
    if (jumps <= 0 || raw >= 1) return 0;
    // The fraction of u is the place within the current hop. With 2 jumps, raw 0.25 gives u = 0.5,
    // the full height of power, and raw 0.5 is back on the ground.
    float u = raw * jumps;
    u -= std::floor(u);
    return power * 4 * u * (1 - u);
}

Tween& Tweens::jump(GameObject* o, Vec3 to, float power, int jumps, float d) {
    Vec3 from = o->position();
    return add(o, d, [=](float e, float raw) {
        Vec3 p = lerp(from, to, e);
        p.y += hop(raw, power, jumps);
        o->setPosition(p);
    });
}

Tween& Tweens::localJump(GameObject* o, Vec3 to, float power, int jumps, float d) {
    Vec3 from = o->localPosition;
    return add(o, d, [=](float e, float raw) {
        Vec3 p = lerp(from, to, e);
        p.y += hop(raw, power, jumps);
        o->localPosition = p;
    });
}

Tween& Tweens::rotate(GameObject* o, Vec3 euler, float d) {
    Vec3 from = o->eulerAngles();
    return add(o, d, [o, from, euler](float e, float) { o->setEulerAngles(lerp(from, euler, e)); });
}

Tween& Tweens::scale(GameObject* o, Vec3 to, float d) {
    Vec3 from = o->localScale;
    return add(o, d, [o, from, to](float e, float) { o->localScale = lerp(from, to, e); });
}

Tween& Tweens::color(GameObject* o, const std::function<Color()>& get, const std::function<void(Color)>& set, Color to,
                     float d) {
    // Read once here; get is not kept, while set is copied into the tween.
    Color from = get();
    return add(o, d, [set, from, to](float e, float) { set(lerp(from, to, e)); });
}

void Tweens::killAll() {
    for (auto& t : tweens_) t->killed_ = true;
    // A completion may call this while tick walks the list: tick drops them.
    if (!ticking_) tweens_.clear();
}

void Tweens::killTarget(const GameObject* target) {
    for (auto& t : tweens_)
        if (t->target_ == target) t->killed_ = true;
}

std::size_t Tweens::activeCount() const {
    std::size_t n = 0;
    for (auto& t : tweens_) n += t->active();
    return n;
}

bool Tweens::isTweening(const GameObject* target) const {
    for (auto& t : tweens_)
        if (t->active() && t->target_ == target) return true;
    return false;
}

void Tweens::tick(float dt) {
    ticking_ = true;
    // Fixed before the loop, so tweens added by a completion wait for the next tick.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (!t->active()) continue;
        t->elapsed_ += dt;
        // A duration of zero or less finishes on its first tick without a division, and the clamp
        // makes a long frame land exactly on the end value.
        float raw = t->duration_ <= 0 ? 1.0f : std::min(1.0f, t->elapsed_ / t->duration_);
        t->apply_(applyEase(t->ease_, raw), raw);
        if (raw >= 1) {
            // Set before the completion runs, so isTweening() called from there no longer counts
            // this tween.
            t->done_ = true;
            if (t->onComplete_) {
                auto done = std::move(t->onComplete_);
                done(); // may add tweens: tweens_ may grow, t stays valid (unique_ptr)
            }
        }
    }
    ticking_ = false;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->active(); });
}

} // namespace eng
