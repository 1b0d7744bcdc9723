#pragma once
#include "engine/Audio.hpp"

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Runtime;
}

namespace sdl {

// Sound through SDL_mixer. A source's own clip plays on a mixer channel of
// its own; each one-shot takes a free channel, so one-shots overlap each
// other and the source's clip. Channels are added when all are busy.
class MixerAudio : public eng::AudioOutput {
public:
    // Opens the audio device; null with `error` set when there is none.
    static std::unique_ptr<MixerAudio> open(std::filesystem::path contentDir, std::string& error);
    ~MixerAudio() override;

    void play(const eng::AudioSource& source) override;
    void stop(const eng::AudioSource& source) override;
    void oneShot(const eng::AudioSource& source, const eng::AudioClip& clip) override;
    void setPaused(bool paused) override;

    // Once a frame: silences channels whose source is gone or switched off,
    // and follows volume changes.
    void update(eng::Runtime& runtime);

    // For tests: channels now sounding for a source (its clip and one-shots).
    int soundingFor(const eng::AudioSource& source) const;

private:
    explicit MixerAudio(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    struct Channel {
        const eng::AudioSource* source = nullptr; // identity only; checked through the runtime
        uint64_t objectId = 0;
        bool own = false; // the source's clip, not a one-shot
    };
    Mix_Chunk* clip(const std::string& name);
    int freeChannel();
    void start(int channel, const eng::AudioSource& source, Mix_Chunk* chunk, bool own, bool loop);

    std::filesystem::path contentDir_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> clips_;
    std::vector<Channel> channels_;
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
