/*
 * Stands in for a sound output until the real one is ready. Until then each request is appended to
 * one list; open replays that list in order and empties it, and from then on the same methods pass
 * calls straight to the device.
 */
#include "backends/sdl/LateAudio.hpp"

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"

#include <algorithm>

namespace sdl {

void LateAudio::keep(Call::Kind kind, const eng::AudioSource* source, eng::AudioClip clip) {
    Call c;
    c.kind = kind;
    c.source = source;
    c.object = source && source->gameObject() ? source->gameObject()->id() : 0;
    c.clip = std::move(clip);
    kept_.push_back(std::move(c));
}

// The kept source pointer may dangle by now, so it is only compared with the addresses of the
// object's present components and not followed.
bool LateAudio::stillThere(const Call& c) const {
    const eng::GameObject* o = rt_.findObject(c.object);
    return o && std::any_of(o->components().begin(), o->components().end(),
                            [&](const auto& comp) { return comp.get() == c.source; });
}

void LateAudio::open(std::unique_ptr<eng::AudioOutput> device) {
    device_ = std::move(device);
    // A null device leaves the list as it is, so a later open can still replay it.
    if (!device_) return;
    for (const Call& c : kept_) {
        // Duck and Pause carry no source, so they are handled before the stillThere check, which
        // would have nothing to look for.
        if (c.kind == Call::Duck) device_->duck(c.level);
        else if (c.kind == Call::Pause) device_->setPaused(c.paused);
        else if (!stillThere(c)) continue;
        else if (c.kind == Call::Play) device_->play(*c.source);
        else if (c.kind == Call::Stop) device_->stop(*c.source);
        else device_->oneShot(*c.source, c.clip);
    }
    kept_.clear();
    kept_.shrink_to_fit();
}

void LateAudio::play(const eng::AudioSource& source) {
    if (device_) return device_->play(source);
    keep(Call::Play, &source);
}

void LateAudio::stop(const eng::AudioSource& source) {
    if (device_) return device_->stop(source);
    keep(Call::Stop, &source);
}

void LateAudio::oneShot(const eng::AudioSource& source, const eng::AudioClip& clip) {
    if (device_) return device_->oneShot(source, clip);
    keep(Call::OneShot, &source, clip);
}

void LateAudio::duck(float level) {
    if (device_) return device_->duck(level);
    keep(Call::Duck, nullptr);
    kept_.back().level = level;
}

void LateAudio::setPaused(bool paused) {
    if (device_) return device_->setPaused(paused);
    keep(Call::Pause, nullptr);
    kept_.back().paused = paused;
}

} // namespace sdl
