#pragma once
#include "engine/Component.hpp"
#include "engine/RegistryFwd.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A sound of content/audio, by name without its extension (".ogg" or ".wav");
// "de/praise_2" is one of content/audio/de/. Empty: no clip.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// The file of a clip: content/audio/<name>.ogg, else .wav; empty when neither exists.
std::filesystem::path clipFile(const std::filesystem::path& contentDir, const std::string& name);
// How long a clip sounds, in seconds, read from its file's headers (Ogg Vorbis,
// Ogg Opus or PCM WAV); 0 when there is no such clip or it cannot be read.
double clipSeconds(const std::filesystem::path& contentDir, const std::string& name);
double fileSeconds(const std::filesystem::path& file);

// Checks at load that the sound exists.
template <> struct FieldCodec<AudioClip> {
    static void read(const Json& j, AudioClip& out, LoadContext& ctx, const std::string& path);
};

class AudioSource;

// What the engine asks of a sound device. The headless backend records these.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioSource& source) = 0; // from the beginning
    virtual void stop(const AudioSource& source) = 0;
    virtual void oneShot(const AudioSource& source, const AudioClip& clip) = 0;
    // Every source's own clip (music, ambience, loops) plays at `level` times its
    // volume; one-shots are not touched. 1 unless a voice speaks (Voices).
    virtual void duck(float level) { (void)level; }
    // Everything sounding holds (the window is away) and goes on where it was.
    virtual void setPaused(bool paused) { (void)paused; }
};

struct AudioEvent {
    long frame;
    std::string source; // object name; empty for "duck", "pause" and "resume"
    std::string action; // "play", "stop", "oneShot", "duck", "pause", "resume"
    std::string clip;
    bool loop;
    bool voice = false; // said on a voice channel
    float level = 1;    // "duck": the level of the sources' own clips from this frame on
};

// Keeps every request, for tests and the headless report.
class AudioRecorder : public AudioOutput {
public:
    explicit AudioRecorder(const long* frame = nullptr) : frame_(frame) {}
    void play(const AudioSource& s) override;
    void stop(const AudioSource& s) override;
    void oneShot(const AudioSource& s, const AudioClip& clip) override;
    void duck(float level) override;
    void setPaused(bool paused) override;
    bool paused() const { return paused_; }
    std::vector<AudioEvent> events;

private:
    void add(const AudioSource& s, const char* action, const std::string& clip);
    const long* frame_;
    bool paused_ = false;
};

// One audio channel: a clip of its own that can loop, and one-shots that
// overlap it. A switched-off channel is silent. Clips are played in the
// current language where it has them (Strings::voice), else as they are named.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    // A voice channel's one-shots are voices, which never sound together
    // (Voices): a praise (playOneShot) waits for an instruction (say) that is
    // speaking, at most `praiseWait` seconds, and is dropped over another
    // praise; an instruction waits its turn. A clip whose length cannot be
    // read holds the voices for `voiceGap` seconds. Times are real time, so a
    // paused game changes nothing.
    bool voice = false;
    float voiceGap = 0.5f;
    float praiseWait = 1.0f;

    void play();
    void stop();
    // False only when the voice rule dropped it; a voice that waits its turn,
    // a silent channel or an empty clip counts as done.
    bool playOneShot(const AudioClip& clip);
    // An instruction on a voice channel (a one-shot on any other): never cut
    // or dropped for a praise; it replaces an instruction still waiting.
    bool say(const AudioClip& clip);
    bool isPlaying() const { return playing_; }
    // What play() started: the clip in the language of that moment.
    const AudioClip& soundingClip() const { return sounding_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class Voices;
    void sound(const AudioClip& languageClip);
    bool playing_ = false;
    AudioClip sounding_;
};

// The game's one voice at a time, and the ducking under it. Kept by the
// runtime for every voice channel; ticked once a frame after everything else.
class Voices {
public:
    static constexpr float kDuckLevel = 1.0f / 3; // music and loops under a voice
    static constexpr float kDuckFall = 0.1f;      // seconds from full to ducked
    static constexpr float kDuckRise = 0.5f;      // and back

    enum class Outcome { Said, Waiting, Dropped };
    Outcome offer(AudioSource& source, const AudioClip& languageClip, bool instruction);
    // Starts a waiting voice once the one before has ended (or drops it when
    // its channel has gone silent), and moves the duck level.
    void tick(Runtime& runtime);
    // A voice sounds at unscaled time `now`.
    bool speaking(double now) const { return now < until_; }
    // Nothing speaks and nothing waits.
    bool quiet(double now) const { return !speaking(now) && !waiting_; }
    float level() const { return level_; }
    // Seconds a clip (by its language name) lasts, read once.
    double seconds(Runtime& runtime, const std::string& name);

private:
    struct Line {
        uint64_t object;
        const AudioSource* source;
        AudioClip clip;
        bool instruction;
        double deadline; // a praise given up if it cannot start by then
    };
    void start(AudioSource& source, const AudioClip& clip, bool instruction);
    double until_ = -1e9; // when the voice now speaking ends
    bool instructionSpeaking_ = false;
    std::optional<Line> waiting_;
    float level_ = 1;
    std::map<std::string, double> seconds_;
};

} // namespace eng
