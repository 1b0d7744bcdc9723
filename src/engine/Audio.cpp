#include "engine/Audio.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <filesystem>

namespace eng {

void AudioRecorder::add(const AudioSource& s, const char* action, const std::string& clip) {
    events.push_back({frame_ ? *frame_ : 0, s.gameObject()->name, action, clip, s.loop});
}
void AudioRecorder::play(const AudioSource& s) { add(s, "play", s.soundingClip().name); }
void AudioRecorder::stop(const AudioSource& s) { add(s, "stop", s.clip.name); }
void AudioRecorder::oneShot(const AudioSource& s, const AudioClip& c) { add(s, "oneShot", c.name); }
void AudioRecorder::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    events.push_back({frame_ ? *frame_ : 0, "", paused ? "pause" : "resume", "", false});
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = !clip.empty();
    sounding_ = {runtime().strings().voice(clip.name)};
    runtime().audio().play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    runtime().audio().stop(*this);
}

bool AudioSource::playOneShot(const AudioClip& c) {
    if (!isActiveAndEnabled() || c.empty()) return true;
    if (voice) {
        const double now = runtime().time().unscaledTime();
        if (now - lastVoiceAt_ < voiceGap) return false;
        lastVoiceAt_ = now;
    }
    runtime().audio().oneShot(*this, {runtime().strings().voice(c.name)});
    return true;
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::onEnable() {
    // Only a started channel replays on waking; before start() the start does it.
    if (playOnAwake && gameObject() && isActiveAndEnabled()) play();
}

void AudioSource::onDisable() {
    if (playing_) stop();
}

std::filesystem::path clipFile(const std::filesystem::path& contentDir, const std::string& name) {
    if (!isContentName(name)) return {};
    for (const char* extension : {".ogg", ".wav"})
        if (std::filesystem::path f = contentDir / "audio" / (name + extension); fileExists(f)) return f;
    return {};
}

void FieldCodec<AudioClip>::read(const Json& j, AudioClip& out, LoadContext& ctx, const std::string& path) {
    FieldCodec<std::string>::read(j, out.name, ctx, path);
    if (out.empty()) return;
    if (!isContentName(out.name)) ctx.fail(path, "'" + out.name + "' is not a name inside audio/");
    if (clipFile(ctx.runtime().contentDir(), out.name).empty())
        ctx.fail(path, "no sound audio/" + out.name + ".ogg or .wav");
}

void registerAudioTypes(Registry& r) {
    registerType<AudioSource>(r, "AudioSource", +[](TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("volume", &AudioSource::volume)
            .field("voice", &AudioSource::voice)
            .field("voiceGap", &AudioSource::voiceGap);
    });
}

} // namespace eng
