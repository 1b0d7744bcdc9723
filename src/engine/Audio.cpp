/*
 * Turns requests on an AudioSource into calls on the runtime's audio output, after mapping each
 * clip name to the current language. One-shots on voice channels go through Voices instead, which
 * lets one line speak and keeps at most one waiting. A waiting line starts only from Voices::tick,
 * which also lowers the output level while a voice speaks. To know when a line ends, Voices takes
 * the clip's length from the Ogg or WAV data read at the end of the file. AudioRecorder is an
 * output that logs the requests.
 */
#include "engine/Audio.hpp"

#include "engine/ContentDir.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>

namespace eng {

void AudioRecorder::add(const AudioSource& s, const char* action, const std::string& clip) {
    // The last value is true only for a one-shot on a voice channel, as "oneShot" is the one
    // action passed here that begins with 'o'.
    events.push_back({frame_ ? *frame_ : 0, s.gameObject()->name, action, clip, s.loop, s.voice && *action == 'o'});
}
void AudioRecorder::play(const AudioSource& s) { add(s, "play", s.soundingClip().name); }
void AudioRecorder::stop(const AudioSource& s) { add(s, "stop", s.clip.name); }
void AudioRecorder::oneShot(const AudioSource& s, const AudioClip& c) { add(s, "oneShot", c.name); }
void AudioRecorder::duck(float level) { events.push_back({frame_ ? *frame_ : 0, "", "duck", "", false, false, level}); }
void AudioRecorder::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    events.push_back({frame_ ? *frame_ : 0, "", paused ? "pause" : "resume", "", false});
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = !clip.empty();
    // Set before the output is called, because AudioRecorder::play reads soundingClip().
    sounding_ = {runtime().strings().voice(clip.name)};
    runtime().audio().play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    runtime().audio().stop(*this);
}

bool AudioSource::playOneShot(const AudioClip& c) {
    if (!isActiveAndEnabled() || c.empty()) return true;
    const AudioClip spoken{runtime().strings().voice(c.name)};
    if (voice) return runtime().voices().offer(*this, spoken, false) != Voices::Outcome::Dropped;
    sound(spoken);
    return true;
}

bool AudioSource::say(const AudioClip& c) {
    if (!voice) return playOneShot(c);
    if (!isActiveAndEnabled() || c.empty()) return true;
    return runtime().voices().offer(*this, {runtime().strings().voice(c.name)}, true) != Voices::Outcome::Dropped;
}

void AudioSource::sound(const AudioClip& languageClip) { runtime().audio().oneShot(*this, languageClip); }

// Speaks at once when nothing is speaking or waiting. Otherwise an instruction takes the waiting
// place, replacing what was there, and any other line waits only if an instruction is speaking,
// nothing waits yet and the end is near enough. With praiseWait at 0.3, a line offered 0.2 seconds
// before the end waits, and one offered 0.5 seconds before it is dropped.
Voices::Outcome Voices::offer(AudioSource& s, const AudioClip& clip, bool instruction) {
    const double now = s.runtime().time().unscaledTime();
    const bool busy = speaking(now) || waiting_;
    if (!busy) {
        start(s, clip, instruction);
        return Outcome::Said;
    }
    // The huge deadline means an instruction does not expire while waiting; other lines get a real
    // one below.
    Line line{s.gameObject()->id(), &s, clip, instruction, 1e300};
    if (instruction) {
        // The newest instruction is the one that fits the screen now.
        waiting_ = line;
        return Outcome::Waiting;
    }
    // Two praises for one deed say one word; a praise never pushes in front
    // of an instruction, nor waits long enough to belong to another moment.
    if (waiting_ || !instructionSpeaking_ || until_ - now > s.praiseWait) return Outcome::Dropped;
    line.deadline = now + s.praiseWait;
    waiting_ = line;
    return Outcome::Waiting;
}

void Voices::start(AudioSource& s, const AudioClip& clip, bool instruction) {
    const double now = s.runtime().time().unscaledTime();
    const double length = seconds(s.runtime(), clip.name);
    // A length of 0 means it could not be found, so voiceGap stands in for it.
    until_ = now + (length > 0 ? length : s.voiceGap);
    instructionSpeaking_ = instruction;
    s.sound(clip);
}

// Each name is measured once and remembered, including a result of 0, so later calls do not read
// the file again.
double Voices::seconds(Runtime& rt, const std::string& name) {
    auto it = seconds_.find(name);
    if (it == seconds_.end()) it = seconds_.emplace(name, clipSeconds(rt.contentDir(), name)).first;
    return it->second;
}

void Voices::tick(Runtime& rt) {
    // The sound is paused while the window is away: the voice speaking then
    // has as much left to say when it comes back, and nothing new starts.
    if (rt.suspended()) {
        // Time still advances here, so moving both limits by the same amount keeps the remaining
        // seconds unchanged.
        until_ += rt.time().unscaledDeltaTime();
        if (waiting_) waiting_->deadline += rt.time().unscaledDeltaTime();
        return;
    }
    const double now = rt.time().unscaledTime();
    if (waiting_ && !speaking(now)) {
        Line line = std::move(*waiting_);
        waiting_.reset();
        // The channel must still be there and sounding: the sound switch or a
        // scene change silences what waits on it.
        AudioSource* live = nullptr;
        // The object is looked up by id and the stored pointer is only compared, never followed,
        // since the component may have been destroyed while its line waited.
        if (GameObject* o = rt.findObject(line.object))
            for (auto& c : o->components())
                if (c.get() == line.source) live = static_cast<AudioSource*>(c.get());
        // A frame's slack: the voice before ended somewhere in the last frame.
        const double late = now - rt.time().unscaledDeltaTime();
        // With a deadline of 10.00 and frames of 0.02, a line reached at 10.01 still starts
        // (9.99), but one reached at 10.03 is dropped (10.01).
        if (live && live->isActiveAndEnabled() && late <= line.deadline) start(*live, line.clip, line.instruction);
    }
    const float target = speaking(now) ? kDuckLevel : 1.0f;
    const float dt = rt.time().unscaledDeltaTime();
    // The full way between 1 and kDuckLevel takes kDuckFall seconds down or kDuckRise seconds up,
    // whatever the frame rate. The limits in the next step stop the level exactly at its target,
    // so the output is no longer called once it has settled.
    const float step = (1 - kDuckLevel) * dt / (target < level_ ? kDuckFall : kDuckRise);
    const float next = target < level_ ? std::max(target, level_ - step) : std::min(target, level_ + step);
    if (next != level_) {
        level_ = next;
        rt.audio().duck(level_);
    }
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

namespace {
// The top byte is widened to unsigned first, since 0x80 or more shifted by 24 would reach the sign
// bit of an int.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// An Ogg stream's length: the last page's granule position (samples, at
// 48 kHz less the pre-skip for Opus, at the stream's rate for Vorbis).
double oggSeconds(std::span<const unsigned char> b) {
    if (b.size() < 27 + 1 + 19 || std::memcmp(b.data(), "OggS", 4) != 0) return 0;
    // Byte 26 counts the segment table entries that follow the 27-byte page header, so with one
    // entry the first packet starts at 28.
    const std::size_t packet = 27 + b[26];
    if (packet + 19 > b.size()) return 0;
    double rate = 0, skip = 0;
    if (std::memcmp(&b[packet], "OpusHead", 8) == 0) {
        rate = 48000;
        skip = le16(&b[packet + 10]);
    } else if (std::memcmp(&b[packet], "\x01vorbis", 7) == 0 && packet + 16 <= b.size()) {
        rate = le32(&b[packet + 12]);
    }
    if (rate <= 0) return 0;
    // Searches backwards for the last page. The first i tried is size - 27, the last place where a
    // whole page header still fits.
    for (std::size_t i = b.size() - 27 + 1; i-- > 0;) {
        if (std::memcmp(&b[i], "OggS", 4) != 0) continue;
        const uint64_t granule = static_cast<uint64_t>(le32(&b[i + 6])) | static_cast<uint64_t>(le32(&b[i + 10])) << 32;
        if (granule == ~uint64_t{0}) continue; // a page on which no packet ends
        // For Opus, a granule of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 seconds.
        return std::max(0.0, (static_cast<double>(granule) - skip) / rate);
    }
    return 0;
}

double wavSeconds(std::span<const unsigned char> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) return 0;
    double bytesPerSecond = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(&b[at + 4]);
        // The byte rate lies 8 bytes into the chunk's content. It has to be found before the
        // "data" chunk, or the length comes out as 0.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && at + 8 + 12 <= b.size()) bytesPerSecond = le32(&b[at + 16]);
        if (std::memcmp(&b[at], "data", 4) == 0)
            return bytesPerSecond > 0 ? std::min<double>(size, b.size() - at - 8) / bytesPerSecond : 0;
        // Chunks are padded to an even size: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return 0;
}
} // namespace

double fileSeconds(const std::filesystem::path& file) {
    std::string text;
    if (!readWholeFile(file, text)) return 0;
    const std::span bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // Anything not named .wav is read as Ogg, and data of neither kind gives 0.
    return file.extension() == ".wav" ? wavSeconds(bytes) : oggSeconds(bytes);
}

double clipSeconds(const std::filesystem::path& contentDir, const std::string& name) {
    const std::filesystem::path file = clipFile(contentDir, name);
    return file.empty() ? 0 : fileSeconds(file);
}

void FieldCodec<AudioClip>::read(const Json& j, AudioClip& out, LoadContext& ctx, const std::string& path) {
    FieldCodec<std::string>::read(j, out.name, ctx, path);
    // An empty name is allowed and means no clip, so the file check is skipped.
    if (out.empty()) return;
    if (!isContentName(out.name)) ctx.fail(path, "'" + out.name + "' is not a name inside audio/");
    if (clipFile(ctx.runtime().contentDir(), out.name).empty())
        ctx.fail(path, "no sound audio/" + out.name + ".ogg or .wav");
}

void registerAudioTypes(Registry& r) {
    registerType<AudioSource>(
        r, "AudioSource", +[](TypeBuilder<AudioSource>& t) {
            t.field("clip", &AudioSource::clip)
                .field("loop", &AudioSource::loop)
                .field("playOnAwake", &AudioSource::playOnAwake)
                .field("volume", &AudioSource::volume)
                .field("voice", &AudioSource::voice)
                .field("voiceGap", &AudioSource::voiceGap)
                .field("praiseWait", &AudioSource::praiseWait);
        });
}

} // namespace eng
