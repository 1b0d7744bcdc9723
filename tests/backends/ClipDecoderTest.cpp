#include "backends/sdl/ClipDecoder.hpp"
#include "backends/sdl/ChannelMix.hpp"
#include "backends/sdl/MixerAudio.hpp"
#include "support/GameHarness.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

const std::filesystem::path kAudio = std::filesystem::path(RW_CONTENT_DIR) / "audio";

// A 16-bit PCM WAV of `channels` interleaved channels.
void writeWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, int rate, int channels) {
    auto le = [](std::ofstream& o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>(v >> (8 * i) & 0xff));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream o(file, std::ios::binary);
    o << "RIFF";
    le(o, 36 + data, 4);
    o << "WAVEfmt ";
    le(o, 16, 4), le(o, 1, 2), le(o, static_cast<uint32_t>(channels), 2), le(o, static_cast<uint32_t>(rate), 4);
    le(o, static_cast<uint32_t>(rate * channels * 2), 4), le(o, static_cast<uint32_t>(channels * 2), 2), le(o, 16, 2);
    o << "data";
    le(o, data, 4);
    for (int16_t s : samples) le(o, static_cast<uint16_t>(s), 2);
}

std::vector<int16_t> tone(int frames, int rate, int channels, double hz) {
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate))));
    return out;
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string head(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

} // namespace

// Every clip comes out at 22050 Hz mono as long as its file says: an Opus
// clip (decoded at 48 kHz) converted once, a Vorbis loop already in the
// mixer's format taken as it is, a WAV at another rate and in stereo converted.
TEST(ClipDecoder, DecodesEachKindToTheMixersRateAtItsLength) {
    for (const char* name : {"other_9", "praise_2", "de/praise_2", "music_menu", "other_3"}) {
        const std::filesystem::path file = kAudio / (std::string(name) + ".ogg");
        const double seconds = eng::fileSeconds(file);
        ASSERT_GT(seconds, 0) << name;
        const std::vector<int16_t> clip = sdl::decodeClip(file);
        EXPECT_NEAR(static_cast<double>(clip.size()), seconds * sdl::kMixRate, 1) << name;
        int peak = 0;
        for (int16_t s : clip) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name << " is sound, not silence";
        EXPECT_LE(peak, 32767 * 0.9) << name << " peaks at -1 dBFS as made";
    }
    EXPECT_EQ(sdl::decodeClip(kAudio / "music_menu.ogg").size(), 282240u) << "12.8 s sample for sample";

    TempDir dir;
    const std::vector<int16_t> mono = tone(2205, sdl::kMixRate, 1, 441);
    writeWav(dir.file("mono.wav"), mono, sdl::kMixRate, 1);
    EXPECT_EQ(sdl::decodeClip(dir.file("mono.wav")), mono) << "a WAV in the mixer's format is taken as stored";
    writeWav(dir.file("stereo.wav"), tone(44100, 44100, 2, 441), 44100, 2);
    const std::vector<int16_t> converted = sdl::decodeClip(dir.file("stereo.wav"));
    // The same tone at half the rate, in step with it from the first sample to
    // the last: a whole number of periods runs round with no seam.
    const std::vector<int16_t> expected = tone(sdl::kMixRate, sdl::kMixRate, 1, 441);
    ASSERT_EQ(converted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(converted[i], expected[i], 400) << i;
}

// Whatever a file holds, a clip that cannot be read is none, with no crash.
TEST(ClipDecoder, ABrokenFileIsNoClip) {
    TempDir dir;
    const std::string opusStart = head(kAudio / "other_9.ogg", 80), vorbisStart = head(kAudio / "music_menu.ogg", 120);
    const std::pair<const char*, std::string> cases[] = {
        {"empty.ogg", ""},
        {"noise.ogg", std::string(5000, '\x5a')},
        {"opus-headers-only.ogg", opusStart},
        {"vorbis-headers-only.ogg", vorbisStart},
        {"noise.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk"},
        {"empty.wav", ""},
    };
    for (const auto& [name, bytes] : cases) {
        writeBytes(dir.file(name), bytes);
        EXPECT_TRUE(sdl::decodeClip(dir.file(name)).empty()) << name;
    }
    EXPECT_TRUE(sdl::decodeClip(dir.file("not-there.ogg")).empty());
}

namespace {
struct DummyAudioDriver {
    DummyAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~DummyAudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};
} // namespace

// A clip that cannot be read is remembered as missing: it is tried once, plays
// nothing, and the game goes on; mended later, it stays missing for the session.
TEST(ClipDecoder, TheMixerTriesABrokenClipOnce) {
    DummyAudioDriver driver;
    TempDir dir;
    std::filesystem::create_directories(dir.file("audio"));
    writeBytes(dir.file("audio/broken.ogg"), std::string(300, '\x01'));
    std::filesystem::copy_file(kAudio / "btn_1.ogg", dir.file("audio/fine.ogg"));
    GameHarness g;
    g.startAt(0);
    std::string error;
    auto audio = sdl::MixerAudio::open(dir.path, error);
    ASSERT_TRUE(audio) << error;
    auto* src = g.find("Controller")->addComponent<eng::AudioSource>();
    audio->oneShot(*src, {"broken"});
    EXPECT_EQ(audio->soundingFor(*src), 0);
    audio->oneShot(*src, {"fine"});
    EXPECT_EQ(audio->soundingFor(*src), 1);
    std::filesystem::copy_file(kAudio / "btn_1.ogg", dir.file("audio/broken.ogg"),
                               std::filesystem::copy_options::overwrite_existing);
    audio->oneShot(*src, {"broken"});
    EXPECT_EQ(audio->soundingFor(*src), 1) << "not read again";
}

// The listening check without a sound card: one clip alone at full volume
// comes out of the mixer as the clip's own samples, and written to a WAV it
// reads back the same.
TEST(ClipDecoder, OneClipAloneComesOutAsItsSamples) {
    const std::vector<int16_t> clip = sdl::decodeClip(kAudio / "task_3.ogg");
    ASSERT_GT(clip.size(), 10000u);
    std::vector<sdl::MixChannel> channels(4);
    channels[2].samples = clip.data();
    channels[2].length = static_cast<uint32_t>(clip.size());
    std::vector<int16_t> out(clip.size() + 512);
    for (std::size_t at = 0; at < out.size(); at += 512) // as the device asks, a buffer at a time
        sdl::mixChannels(channels, out.data() + at, static_cast<int>(std::min<std::size_t>(512, out.size() - at)));
    EXPECT_TRUE(std::equal(clip.begin(), clip.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(clip.size()), out.end(),
                            [](int16_t s) { return s == 0; }));
    TempDir dir;
    writeWav(dir.file("mixed.wav"), out, sdl::kMixRate, 1);
    EXPECT_EQ(sdl::decodeClip(dir.file("mixed.wav")), out);
}
