#include "backends/sdl/MixerAudio.hpp"

#include "engine/Runtime.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
// The mixer runs in the clips' own format (docs/audio.md: 16-bit mono at
// 22050 Hz), so a clip loads as it is stored: converting each to 44.1 kHz
// stereo took four times the memory and most of the time at start. SDL turns
// the mix into whatever the device wants.
constexpr int kRate = 22050, kChannels = 1, kSamples = 512; // about 23 ms a buffer
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Without a sound card the ALSA library prints a dozen lines of its own while
// SDL probes it; the game's one warning says it instead. The handler is set in
// the copy of the library SDL uses (the process has one) and only for the probe.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
    QuietAlsa() {
#ifdef __EMSCRIPTEN__ // a page has no ALSA, and loads no libraries
        (void)silentAlsa;
#else
        lib_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (lib_) set_ = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(lib_, "snd_lib_error_set_handler"));
        if (set_) set_(silentAlsa);
#endif
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr); // back to the library's own messages
        if (lib_) dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* lib_ = nullptr;
    int (*set_)(AlsaErrorHandler) = nullptr;
};
} // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::filesystem::path contentDir, std::string& error) {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kSamples) != 0) {
        error = Mix_GetError();
        // The audio subsystem stays up until SDL_Quit: shutting it down here
        // waits for the driver's device watcher (about 100 ms) before the
        // first frame.
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(std::move(contentDir)));
    audio->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    Mix_Init(MIX_INIT_OGG); // the Vorbis decoder for .ogg clips; without it those stay silent
    return audio;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    // Ogg Vorbis or WAV (eng::clipFile); Mix_LoadWAV reads either.
    std::filesystem::path file = eng::clipFile(contentDir_, name);
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(file.empty() ? nullptr : Mix_LoadWAV(file.c_str()));
    // A clip that cannot be read is remembered as missing, so it is tried once.
    return clips_.emplace(name, std::move(chunk)).first->second.get();
}

int MixerAudio::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (static_cast<int>(channels_.size()) >= kMaxChannels) return -1;
    int n = Mix_AllocateChannels(static_cast<int>(channels_.size()) * 2);
    int first = static_cast<int>(channels_.size());
    channels_.resize(static_cast<std::size_t>(n));
    return first < n ? first : -1;
}

void MixerAudio::start(int ch, const eng::AudioSource& s, Mix_Chunk* chunk, bool own, bool loop) {
    if (ch < 0) return;
    channels_[static_cast<std::size_t>(ch)] = {&s, s.gameObject() ? s.gameObject()->id() : 0, own};
    Mix_Volume(ch, mixVolume(s.volume));
    Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
    if (paused_) Mix_Pause(ch); // a sound asked for while away waits with the others
}

void MixerAudio::setPaused(bool paused) {
    paused_ = paused;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void MixerAudio::play(const eng::AudioSource& s) {
    // From the start: whatever the source's own channel was playing ends.
    int ch = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &s && channels_[i].own) {
            Mix_HaltChannel(static_cast<int>(i));
            channels_[i] = {};
            ch = static_cast<int>(i);
        }
    Mix_Chunk* chunk = clip(s.soundingClip().name);
    if (!chunk) return;
    start(ch >= 0 ? ch : freeChannel(), s, chunk, true, s.loop);
}

void MixerAudio::stop(const eng::AudioSource& s) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &s) {
            Mix_HaltChannel(static_cast<int>(i));
            channels_[i] = {};
        }
}

void MixerAudio::oneShot(const eng::AudioSource& s, const eng::AudioClip& c) {
    if (Mix_Chunk* chunk = clip(c.name)) start(freeChannel(), s, chunk, false, false);
}

void MixerAudio::update(eng::Runtime& rt) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (!c.source) continue;
        const int ch = static_cast<int>(i);
        if (!Mix_Playing(ch)) {
            c = {};
            continue;
        }
        // The source is still there only if its object is and still carries it.
        eng::GameObject* o = rt.findObject(c.objectId);
        const eng::AudioSource* live = nullptr;
        if (o)
            for (auto& comp : o->components())
                if (comp.get() == c.source) live = c.source;
        if (!live || !live->isActiveAndEnabled()) {
            Mix_HaltChannel(ch);
            c = {};
            continue;
        }
        Mix_Volume(ch, mixVolume(live->volume));
    }
}

int MixerAudio::soundingFor(const eng::AudioSource& s) const {
    int n = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        n += channels_[i].source == &s && Mix_Playing(static_cast<int>(i));
    return n;
}

} // namespace sdl
