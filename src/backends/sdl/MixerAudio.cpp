#include "backends/sdl/MixerAudio.hpp"

#include "backends/sdl/ClipDecoder.hpp"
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
constexpr int kSamples = 512; // about 23 ms a buffer

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * kMixMaxVolume)); }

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

// The callback runs under the device's lock; the game holds it only to hand
// over a change, never to decode or search.
class MixerAudio::Locked {
public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Locked() { SDL_UnlockAudioDevice(device_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_AudioDeviceID device_;
};

std::unique_ptr<MixerAudio> MixerAudio::open(std::filesystem::path contentDir, std::string& error) {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(std::move(contentDir)));
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kSamples;
    want.callback = &MixerAudio::callback;
    want.userdata = audio.get();
    // No changes allowed: SDL converts the mix into the device's own format.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio->device_ == 0) {
        error = SDL_GetError();
        // The audio subsystem stays up until SDL_Quit: shutting it down here
        // waits for the driver's device watcher (about 100 ms) before the
        // first frame.
        return nullptr;
    }
    audio->channels_.resize(kFirstChannels);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

MixerAudio::~MixerAudio() {
    if (device_) SDL_CloseAudioDevice(device_); // the callback has stopped when this returns
    clips_.clear();
    if (device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::callback(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<MixerAudio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int frames = bytes / static_cast<int>(sizeof(int16_t));
    if (a->paused_) std::fill(out, out + frames, int16_t{0});
    else mixChannels(std::span(a->mix_.data(), static_cast<std::size_t>(a->channelCount_)), out, frames);
}

void MixerAudio::mix(int16_t* out, int frames) {
    Locked lock(device_);
    callback(this, reinterpret_cast<Uint8*>(out), frames * static_cast<int>(sizeof(int16_t)));
}

const std::vector<int16_t>* MixerAudio::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        // Decoded whole, outside the device's lock; eng::clipFile takes .ogg before .wav.
        std::filesystem::path file = eng::clipFile(contentDir_, name);
        it = clips_.emplace(name, file.empty() ? std::vector<int16_t>{} : decodeClip(file)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

int MixerAudio::freeChannel() {
    {
        Locked lock(device_);
        for (int i = 0; i < channelCount_; ++i)
            if (!mix_[static_cast<std::size_t>(i)].sounding()) return i;
        if (channelCount_ >= kMaxChannels) return -1;
        channelCount_ = std::min(kMaxChannels, channelCount_ * 2);
    }
    const int first = static_cast<int>(channels_.size());
    channels_.resize(static_cast<std::size_t>(channelCount_));
    return first;
}

void MixerAudio::halt(int ch) {
    Locked lock(device_);
    mix_[static_cast<std::size_t>(ch)] = {};
}

void MixerAudio::start(int ch, const eng::AudioSource& s, const std::vector<int16_t>& samples, bool own, bool loop) {
    if (ch < 0) return;
    channels_[static_cast<std::size_t>(ch)] = {&s, s.gameObject() ? s.gameObject()->id() : 0, own};
    MixChannel c;
    c.samples = samples.data();
    c.length = static_cast<uint32_t>(samples.size());
    c.volume = mixVolume(own ? s.volume * duck_ : s.volume);
    c.loop = loop;
    Locked lock(device_); // a sound asked for while away waits with the others (paused_)
    mix_[static_cast<std::size_t>(ch)] = c;
}

void MixerAudio::setPaused(bool paused) {
    {
        Locked lock(device_);
        paused_ = paused;
    }
    // A held device asks for nothing: no callbacks while the window is away.
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool MixerAudio::paused() const {
    Locked lock(device_);
    return paused_;
}

void MixerAudio::play(const eng::AudioSource& s) {
    // From the start: whatever the source's own channel was playing ends.
    int ch = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &s && channels_[i].own) {
            halt(static_cast<int>(i));
            channels_[i] = {};
            ch = static_cast<int>(i);
        }
    const std::vector<int16_t>* samples = clip(s.soundingClip().name);
    if (!samples) return;
    start(ch >= 0 ? ch : freeChannel(), s, *samples, true, s.loop);
}

void MixerAudio::stop(const eng::AudioSource& s) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &s) {
            halt(static_cast<int>(i));
            channels_[i] = {};
        }
}

void MixerAudio::oneShot(const eng::AudioSource& s, const eng::AudioClip& c) {
    if (const std::vector<int16_t>* samples = clip(c.name)) start(freeChannel(), s, *samples, false, false);
}

void MixerAudio::update(eng::Runtime& rt) {
    // What the callback has finished, read in one short hold.
    std::array<bool, kMaxChannels> sounding{};
    {
        Locked lock(device_);
        for (std::size_t i = 0; i < channels_.size(); ++i) sounding[i] = mix_[i].sounding();
    }
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (!c.source) continue;
        if (!sounding[i]) {
            c = {};
            continue;
        }
        // The source is still there only if its object is and still carries it.
        eng::GameObject* o = rt.findObject(c.objectId);
        const eng::AudioSource* live = nullptr;
        if (o)
            for (auto& comp : o->components())
                if (comp.get() == c.source) live = c.source;
        Locked lock(device_);
        if (!live || !live->isActiveAndEnabled()) {
            mix_[i] = {};
            c = {};
            continue;
        }
        mix_[i].volume = mixVolume(c.own ? live->volume * duck_ : live->volume);
    }
}

void MixerAudio::duck(float level) {
    // The volumes follow at the next update, within the frame.
    duck_ = level;
}

int MixerAudio::ownVolume(const eng::AudioSource& s) const {
    Locked lock(device_);
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &s && channels_[i].own && mix_[i].sounding()) return mix_[i].volume;
    return -1;
}

int MixerAudio::soundingFor(const eng::AudioSource& s) const {
    Locked lock(device_);
    int n = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) n += channels_[i].source == &s && mix_[i].sounding();
    return n;
}

std::vector<int> MixerAudio::soundingVolumes() const {
    std::vector<int> volumes;
    volumes.reserve(kMaxChannels);
    Locked lock(device_);
    for (int i = 0; i < channelCount_; ++i)
        if (mix_[static_cast<std::size_t>(i)].sounding()) volumes.push_back(mix_[static_cast<std::size_t>(i)].volume);
    return volumes;
}

} // namespace sdl
