// One voice at a time and the ducking under it, on clips of known lengths;
// and the lengths the engine reads from the shipped clips' headers.
#include "engine/SceneLoader.hpp"
#include "support/GameHarness.hpp"

#include <cmath>
#include <fstream>

using testing_support::TempDir;

namespace {

constexpr float kFrame = 1.0f / 60;

// 16-bit mono PCM at 22050 Hz, `seconds` long (of silence: only the length matters).
void writeWav(const std::filesystem::path& p, double seconds) {
    std::filesystem::create_directories(p.parent_path());
    const uint32_t data = static_cast<uint32_t>(std::lround(seconds * 22050)) * 2;
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string h = "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + std::string("\1\0\1\0", 4) + u32(22050) +
                    u32(44100) + std::string("\2\0\20\0", 4) + "data" + u32(data);
    std::ofstream(p, std::ios::binary) << h << std::string(data, '\0');
}

struct Rig {
    TempDir dir;
    std::unique_ptr<eng::Runtime> rt;
    eng::AudioRecorder* rec = nullptr;
    eng::AudioSource *voice = nullptr, *music = nullptr;
    long frame = 0;

    Rig() {
        writeWav(dir.file("audio/instr.wav"), 2.0);
        writeWav(dir.file("audio/later.wav"), 1.5);
        writeWav(dir.file("audio/yay.wav"), 0.5);
        writeWav(dir.file("audio/wow.wav"), 0.5);
        writeWav(dir.file("audio/tune.wav"), 4.0);
        std::ofstream(dir.file("audio/broken.wav")) << "RIFF";
        eng::RuntimeConfig c;
        c.contentDir = dir.path;
        rt = std::make_unique<eng::Runtime>(c);
        auto r = std::make_unique<eng::AudioRecorder>(&frame);
        rec = r.get();
        rt->setAudio(std::move(r));
        rt->scenes().enter(eng::SceneLoader::parseScene(*rt, R"({"format": 1, "objects": [
            {"name": "Voice", "components": [{"type": "AudioSource", "voice": true}]},
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "tune", "loop": true, "playOnAwake": true}]}
        ]})",
                                                        "scenes/test.json", "test", 0));
        step(1);
        voice = rt->scenes().activeScene()->findPath("Voice")->getComponent<eng::AudioSource>();
        music = rt->scenes().activeScene()->findPath("Music")->getComponent<eng::AudioSource>();
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) ++frame, rt->step(kFrame);
    }
    void seconds(double s) { step(static_cast<int>(std::lround(s * 60))); }
    // The frame each clip was said at, in order.
    std::vector<std::pair<std::string, long>> said() const {
        std::vector<std::pair<std::string, long>> out;
        for (const auto& e : rec->events)
            if (e.action == "oneShot") out.emplace_back(e.clip, e.frame);
        return out;
    }
    // The duck level in force at the end of frame `f`.
    float levelAt(long f) const {
        float level = 1;
        for (const auto& e : rec->events)
            if (e.action == "duck" && e.frame <= f) level = e.level;
        return level;
    }
};

using Said = std::vector<std::pair<std::string, long>>;

} // namespace

TEST(Voices, APraiseWaitsForAnInstructionBrieflyAndTwoPraisesSayOneWord) {
    Rig r;
    const long start = r.frame;
    EXPECT_TRUE(r.voice->say({"instr"}));
    r.seconds(1.2);
    EXPECT_TRUE(r.voice->playOneShot({"yay"})) << "0.8 s to wait: it waits";
    EXPECT_FALSE(r.voice->playOneShot({"wow"})) << "a second praise for the same moment";
    r.seconds(3);
    EXPECT_EQ(r.said(), (Said{{"instr", start}, {"yay", start + 120}})) << "straight after the instruction";

    // More than a second to wait: the praise belongs to a moment that has passed.
    r.voice->say({"instr"});
    r.seconds(0.5);
    EXPECT_FALSE(r.voice->playOneShot({"yay"}));
    r.seconds(3);
    EXPECT_EQ(r.said().size(), 3u);

    // A praise over a praise is dropped; once it has ended the next is said.
    r.voice->playOneShot({"yay"});
    r.seconds(0.4);
    EXPECT_FALSE(r.voice->playOneShot({"wow"}));
    r.seconds(0.2);
    EXPECT_TRUE(r.voice->playOneShot({"wow"}));
    EXPECT_EQ(r.said().back().first, "wow");
}

TEST(Voices, AnInstructionWaitsItsTurnAndTheNewestWaitingOneIsSaid) {
    Rig r;
    const long start = r.frame;
    r.voice->playOneShot({"yay"});
    r.step(6);
    EXPECT_TRUE(r.voice->say({"instr"}));
    r.step(6);
    EXPECT_TRUE(r.voice->say({"later"})) << "the screen moved on: its instruction replaces the waiting one";
    EXPECT_TRUE(r.voice->playOneShot({"wow"}) == false) << "no praise pushes in front of an instruction";
    r.seconds(3);
    EXPECT_EQ(r.said(), (Said{{"yay", start}, {"later", start + 30}}));

    // Silenced while it waits (the sound switch): it is not said later.
    r.voice->playOneShot({"yay"});
    r.voice->say({"instr"});
    r.voice->setEnabled(false);
    r.seconds(1);
    r.voice->setEnabled(true);
    r.seconds(3);
    EXPECT_EQ(r.said().back().first, "yay");

    // A clip whose length cannot be read holds the voices for voiceGap.
    r.voice->say({"broken"});
    const long broken = r.said().back().second;
    r.step(1);
    r.voice->playOneShot({"yay"});
    r.seconds(1);
    EXPECT_EQ(r.said().back(), (std::pair<std::string, long>{"yay", broken + 30}));

    // The window away: the sound pauses, and the voices wait with it.
    r.voice->say({"instr"});
    r.step(70);
    EXPECT_TRUE(r.voice->playOneShot({"yay"}));
    const long away = r.frame;
    r.rt->setSuspended(true);
    r.seconds(5);
    r.rt->setSuspended(false);
    r.seconds(3);
    EXPECT_EQ(r.said().back(), (std::pair<std::string, long>{"yay", away + 300 + 50}))
        << "after the rest of the instruction, once back";

    // Real time counts: a paused game does not hold a voice open.
    r.rt->time().timeScale = 0;
    r.voice->say({"instr"});
    r.seconds(2.05);
    r.voice->playOneShot({"yay"});
    EXPECT_EQ(r.said().back().first, "yay");
}

TEST(Voices, MusicAndLoopsFallToAThirdUnderAVoiceAndComeBackAfter) {
    Rig r;
    ASSERT_TRUE(r.music->isPlaying());
    r.seconds(1);
    EXPECT_EQ(r.levelAt(r.frame), 1.0f);
    r.voice->say({"instr"});
    const long start = r.said().back().second;
    r.step(1);
    EXPECT_LT(r.levelAt(start + 1), 1.0f) << "it starts falling with the voice";
    r.seconds(3);
    for (long f = start + 6; f < start + 120; ++f) EXPECT_NEAR(r.levelAt(f), 1.0f / 3, 1e-6) << "frame " << f;
    EXPECT_GT(r.levelAt(start + 121), 1.0f / 3) << "it rises once the voice has ended";
    EXPECT_EQ(r.levelAt(start + 120 + 31), 1.0f) << "within half a second";

    // A voice that waits keeps the level down between the two.
    r.voice->say({"instr"});
    r.seconds(1.5);
    r.voice->playOneShot({"yay"});
    const long yay = r.frame;
    r.seconds(2);
    for (long f = yay; f < yay + 60; ++f) EXPECT_NEAR(r.levelAt(f), 1.0f / 3, 1e-6) << "frame " << f;
}

TEST(Voices, ClipLengthsComeFromTheFilesHeaders) {
    // The shipped clips: Vorbis music, Opus effects and voices (opusinfo and soxi agree).
    EXPECT_NEAR(eng::clipSeconds(RW_CONTENT_DIR, "music_menu"), 12.8, 1e-3);
    EXPECT_NEAR(eng::clipSeconds(RW_CONTENT_DIR, "scene_sound"), 9.6, 1e-3);
    EXPECT_NEAR(eng::clipSeconds(RW_CONTENT_DIR, "other_3"), 1.0, 1e-3);
    const double praise = eng::clipSeconds(RW_CONTENT_DIR, "de/praise_2");
    EXPECT_GT(praise, 0.3);
    EXPECT_LT(praise, 1.5);
    // Made-up and broken files are 0, not a crash.
    TempDir d;
    writeWav(d.file("audio/half.wav"), 0.5);
    EXPECT_NEAR(eng::clipSeconds(d.path, "half"), 0.5, 1e-4);
    using namespace std::string_literals;
    for (const std::string& bytes : {""s, "OggS"s, "RIFF\x10\0\0\0WAVE"s, "OggS"s + std::string(22, '\0') + "\1\x13"s,
                                     "OggS"s + std::string(22, '\0') + "\1\x13OpusHead"s}) {
        std::ofstream(d.file("audio/bad.ogg"), std::ios::binary) << bytes;
        EXPECT_EQ(eng::clipSeconds(d.path, "bad"), 0.0) << bytes.size() << " bytes";
    }
    EXPECT_EQ(eng::clipSeconds(d.path, "none"), 0.0);
}
