// Sound channels on the game's mixer with SDL's silent "dummy" audio driver.
#include "backends/sdl/MixerAudio.hpp"
#include "support/GameHarness.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

using testing_support::GameHarness;

namespace {

struct DummyDriver {
    DummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~DummyDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// The game at its loading screen, its sound on the real mixer.
struct MixerPlaying : testing::Test {
    DummyDriver driver;
    GameHarness g;
    sdl::MixerAudio* mixer = nullptr;

    void SetUp() override {
        g.startAt(0);
        std::string error;
        auto audio = sdl::MixerAudio::open(RW_CONTENT_DIR, error);
        ASSERT_TRUE(audio) << error;
        mixer = audio.get();
        g.rt().setAudio(std::move(audio));
    }
};

} // namespace

TEST_F(MixerPlaying, LoopsStopsOverlapsAndSilencesWithItsSource) {

    eng::GameObject* o = g.find("Controller");
    auto* src = o->addComponent<eng::AudioSource>();
    src->clip = {"other_3"};
    src->loop = true;
    g.frame();
    src->play();
    EXPECT_EQ(mixer->soundingFor(*src), 1);
    src->play(); // from the start, still one channel
    EXPECT_EQ(mixer->soundingFor(*src), 1);
    src->playOneShot({"btn_1"});
    src->playOneShot({"btn_2"});
    EXPECT_EQ(mixer->soundingFor(*src), 3) << "one-shots overlap the loop and each other";
    src->stop();
    EXPECT_EQ(mixer->soundingFor(*src), 0);

    src->play();
    src->setEnabled(false);
    mixer->update(g.rt());
    EXPECT_EQ(mixer->soundingFor(*src), 0) << "a switched-off source is silent";
    src->playOneShot({"btn_1"});
    EXPECT_EQ(mixer->soundingFor(*src), 0);

    src->setEnabled(true);
    src->play();
    for (int i = 0; i < 40; ++i) src->playOneShot({"btn_4"}); // more than the first channels
    EXPECT_EQ(mixer->soundingFor(*src), 41);
    auto sounding = [&] { return static_cast<int>(mixer->soundingVolumes().size()); };
    int others = sounding() - 41; // the game manager's own sources may be playing too
    g.rt().destroy(o);
    g.frame();
    mixer->update(g.rt()); // the source went with its object: its sounds end
    EXPECT_LE(sounding(), others + 1);
}

TEST_F(MixerPlaying, AnAwayWindowPausesEverySoundAndTheNewOnesToo) {
    auto* src = g.find("Controller")->addComponent<eng::AudioSource>();
    src->clip = {"other_3"};
    src->loop = true;
    g.frame();
    src->play();
    g.rt().setSuspended(true);
    src->playOneShot({"btn_1"}); // asked for while away
    EXPECT_TRUE(mixer->paused()) << "everything sounding holds";
    EXPECT_EQ(mixer->soundingFor(*src), 2);
    int16_t out[4096];
    mixer->mix(out, 4096); // longer than the click: held, it neither sounds nor ends
    EXPECT_EQ(std::count(out, out + 4096, 0), 4096);
    EXPECT_EQ(mixer->soundingFor(*src), 2);
    g.rt().setSuspended(false);
    EXPECT_FALSE(mixer->paused());
    mixer->mix(out, 4096);
    EXPECT_LT(std::count(out, out + 4096, 0), 4096);
}

TEST(MixerAudio, NoDeviceIsReportedNotFatal) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    auto audio = sdl::MixerAudio::open(RW_CONTENT_DIR, error);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio);
    EXPECT_FALSE(error.empty());
}

TEST_F(MixerPlaying, PlaysTheLanguagesVoicesAndTheEnglishOnes) {
    auto* src = g.find("Controller")->addComponent<eng::AudioSource>();
    g.frame();
    ASSERT_TRUE(g.rt().strings().setLanguage("de"));
    ASSERT_FALSE(eng::clipFile(RW_CONTENT_DIR, "de/praise_2").empty());
    src->playOneShot({"praise_2"}); // content/audio/de/praise_2.ogg
    EXPECT_EQ(mixer->soundingFor(*src), 1) << "the Opus clip was decoded";
    src->clip = {"instr_gun"};
    src->play();
    EXPECT_EQ(src->soundingClip().name, "de/instr_gun");
    EXPECT_EQ(mixer->soundingFor(*src), 2);
    src->stop();
    g.rt().strings().setLanguage("en");
    src->playOneShot({"praise_2"}); // content/audio/praise_2.ogg
    EXPECT_EQ(mixer->soundingFor(*src), 1);
}

TEST_F(MixerPlaying, ASourcesOwnClipFollowsTheDuckLevelAndOneShotsDoNot) {
    auto* src = g.find("Controller")->addComponent<eng::AudioSource>();
    src->clip = {"other_6"};
    src->loop = true;
    src->volume = 0.8f;
    g.frame();
    src->play();
    mixer->update(g.rt());
    EXPECT_EQ(mixer->ownVolume(*src), 102); // 0.8 of 128
    mixer->duck(eng::Voices::kDuckLevel);
    mixer->update(g.rt());
    EXPECT_EQ(mixer->ownVolume(*src), 34);
    src->play(); // a loop started under a voice starts ducked
    EXPECT_EQ(mixer->ownVolume(*src), 34);
    src->playOneShot({"btn_1"});
    EXPECT_EQ(mixer->soundingFor(*src), 2);
    std::vector<int> volumes = mixer->soundingVolumes();
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), 102), 1) << "the one-shot plays as it is";
    mixer->duck(1);
    mixer->update(g.rt());
    EXPECT_EQ(mixer->ownVolume(*src), 102);
}

// A one-shot that has played out frees its channel for the next, so a long
// run of clicks does not pile up channels.
TEST_F(MixerPlaying, APlayedOutOneShotFreesItsChannel) {
    auto* src = g.find("Controller")->addComponent<eng::AudioSource>();
    g.frame();
    const std::size_t others = mixer->soundingVolumes().size(); // the game's own sounds
    std::vector<int16_t> out(4096);                             // longer than the click, 2646 samples
    for (int i = 0; i < 100; ++i) {
        src->playOneShot({"btn_1"});
        ASSERT_EQ(mixer->soundingFor(*src), 1);
        mixer->mix(out.data(), static_cast<int>(out.size()));
        mixer->update(g.rt());
        ASSERT_EQ(mixer->soundingFor(*src), 0) << i;
    }
    EXPECT_LE(mixer->soundingVolumes().size(), others);
}
