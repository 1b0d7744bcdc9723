#pragma once
#include "backends/sdl/ChannelMix.hpp"
#include "engine/Audio.hpp"

#include <SDL_audio.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Runtime;
}

namespace sdl {

// Sound through the game's own mixer on SDL's audio device. A source's own
// clip plays on a mixer channel of its own; each one-shot takes a free
// channel, so one-shots overlap each other and the source's clip. Channels are
// added when all are busy.
class MixerAudio : public eng::AudioOutput {
public:
    static constexpr int kFirstChannels = 16;
    static constexpr int kMaxChannels = 256;

    // Opens the audio device; null with `error` set when there is none.
    static std::unique_ptr<MixerAudio> open(std::filesystem::path contentDir, std::string& error);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(const eng::AudioSource& source) override;
    void stop(const eng::AudioSource& source) override;
    void oneShot(const eng::AudioSource& source, const eng::AudioClip& clip) override;
    void duck(float level) override;
    void setPaused(bool paused) override;

    // Once a frame: silences channels whose source is gone or switched off,
    // and follows volume changes.
    void update(eng::Runtime& runtime);

    // For tests: channels now sounding for a source (its clip and one-shots),
    // and the mixer volume (0 to 128) of the source's own clip, -1 without one.
    int soundingFor(const eng::AudioSource& source) const;
    int ownVolume(const eng::AudioSource& source) const;
    // For tests: the volume of every channel sounding, whoever plays it;
    // whether everything holds; and the next `frames` samples, mixed as the
    // device's callback mixes them.
    std::vector<int> soundingVolumes() const;
    bool paused() const;
    void mix(int16_t* out, int frames);

private:
    explicit MixerAudio(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    static void callback(void* self, Uint8* stream, int bytes);
    // The callback's state (mix_, channelCount_, paused_) is touched only under the device's lock.
    class Locked;
    struct Channel {
        const eng::AudioSource* source = nullptr; // identity only; checked through the runtime
        uint64_t objectId = 0;
        bool own = false; // the source's clip, not a one-shot
    };
    const std::vector<int16_t>* clip(const std::string& name);
    int freeChannel();
    void start(int channel, const eng::AudioSource& source, const std::vector<int16_t>& clip, bool own, bool loop);
    void halt(int channel);

    std::filesystem::path contentDir_;
    SDL_AudioDeviceID device_ = 0;
    // A clip that cannot be read is kept as empty, so it is tried once. Clips
    // are never dropped while the device is open: channels borrow their samples.
    std::map<std::string, std::vector<int16_t>> clips_;
    std::vector<Channel> channels_; // the channels in use so far, kFirstChannels and up
    std::array<MixChannel, kMaxChannels> mix_{};
    int channelCount_ = kFirstChannels;
    float duck_ = 1; // the level of every source's own clip
    bool paused_ = false;
};

// Says nothing, keeps nothing: the output when no device opens.
class SilentAudio : public eng::AudioOutput {
public:
    void play(const eng::AudioSource&) override {}
    void stop(const eng::AudioSource&) override {}
    void oneShot(const eng::AudioSource&, const eng::AudioClip&) override {}
};

} // namespace sdl
