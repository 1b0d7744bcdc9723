#pragma once
#include "engine/Audio.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class Runtime;
}

namespace sdl {

// The game's sound before the device is open: a window opens it after its
// first frame is shown, off the start's path (opening took 5-15 ms, more with
// a sound server). What the game asks for meanwhile is kept in order and
// handed to the device when it comes, so an early sound starts a frame or
// two late, never not at all; the sounds of objects gone by then are left out.
class LateAudio : public eng::AudioOutput {
public:
    explicit LateAudio(eng::Runtime& runtime) : rt_(runtime) {}
    // Everything goes to `device` from now on, after what was kept.
    void open(std::unique_ptr<eng::AudioOutput> device);
    bool opened() const { return device_ != nullptr; }

    void play(const eng::AudioSource& source) override;
    void stop(const eng::AudioSource& source) override;
    void oneShot(const eng::AudioSource& source, const eng::AudioClip& clip) override;
    void duck(float level) override;
    void setPaused(bool paused) override;

private:
    struct Call {
        enum Kind { Play, Stop, OneShot, Duck, Pause } kind = Play;
        const eng::AudioSource* source = nullptr; // identity only: checked through its object when handed on
        uint64_t object = 0;
        eng::AudioClip clip;
        float level = 1;
        bool paused = false;
    };
    void keep(Call::Kind kind, const eng::AudioSource* source, eng::AudioClip clip = {});
    bool stillThere(const Call& call) const;
    eng::Runtime& rt_;
    std::unique_ptr<eng::AudioOutput> device_;
    std::vector<Call> kept_;
};

} // namespace sdl
