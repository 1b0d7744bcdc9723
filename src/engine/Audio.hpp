#pragma once
#include "engine/Component.hpp"
#include "engine/RegistryFwd.hpp"

#include <filesystem>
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
    // Everything sounding holds (the window is away) and goes on where it was.
    virtual void setPaused(bool paused) { (void)paused; }
};

struct AudioEvent {
    long frame;
    std::string source; // object name
    std::string action; // "play", "stop", "oneShot", "pause", "resume"
    std::string clip;
    bool loop;
};

// Keeps every request, for tests and the headless report.
class AudioRecorder : public AudioOutput {
public:
    explicit AudioRecorder(const long* frame = nullptr) : frame_(frame) {}
    void play(const AudioSource& s) override;
    void stop(const AudioSource& s) override;
    void oneShot(const AudioSource& s, const AudioClip& clip) override;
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
    // A voice channel speaks one clip at a time: a one-shot that comes while
    // the last one is younger than `voiceGap` seconds (of real time, so a
    // paused game changes nothing) is dropped rather than talked over.
    bool voice = false;
    float voiceGap = 0.5f;

    void play();
    void stop();
    // False only when the voice rule dropped it (another voice had just
    // begun); a silent channel or an empty clip counts as done.
    bool playOneShot(const AudioClip& clip);
    bool isPlaying() const { return playing_; }
    // What play() started: the clip in the language of that moment.
    const AudioClip& soundingClip() const { return sounding_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool playing_ = false;
    double lastVoiceAt_ = -1e9;
    AudioClip sounding_;
};

} // namespace eng
