/*
 * Drives the game manager inside a running game and checks what it does to sound channels,
 * particle effects, the settings popup, time and the hint objects. The fixture launches through
 * the loading screen, which makes the manager, then enters a plain level and fixes the random
 * seed. Tests note a position in the recorded audio events, act by a click or a direct call, then
 * read the later events back as text, so order, repeats and silence can all be checked. Static
 * flags on the manager, the loading screen and the ads script carry state between scenes, and
 * several tests read them after a scene change.
 */
#include "ads/AdsScript.hpp"
#include "engine/Particles.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/PlainScenes.hpp"

#include <algorithm>
#include <set>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// Ends in a slash, so a button's name can be appended directly: kPanel + "Close" is a full path
// for click and find.
const std::string kPanel = "GameManager/SettingsCanvas/SettingPopup/Panel/";

// The manager made by a real first loading screen, then a plain level (build
// index 3) laid out as after a visit to the menu.
class ManagerTest : public testing::Test {
protected:
    // The order matters: the plain scenes are in place before launch, the frame after launch lets
    // the loading screen make the manager, and Instance is asked for after the level has started.
    // A null manager is a fatal failure here, so gtest skips the test body instead of running it
    // on a null gm.
    void SetUp() override {
        testing_support::usePlainScenes(g, dir);
        g.launch();
        g.frame();
        AdsScript::is_Active = true;
        g.startAt(3);
        g.frame();
        gm = GameManager::Instance(g.rt());
        ASSERT_NE(gm, nullptr);
        // A fixed seed makes the random draws, and with them a failure, the same from run to run.
        g.rt().random().seed(20240601);
    }

    // A position in the event list, not a copy of it: everything recorded later lies at or after
    // this index.
    std::size_t mark() const { return audio().events.size(); }
    // The cast lets the const helpers reach the harness's recorder; they get it back as const and
    // just read it.
    const eng::AudioRecorder& audio() const { return const_cast<GameHarness&>(g).audio(); }
    // "Channel action clip" for every sound request since `from`.
    std::vector<std::string> since(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < audio().events.size(); ++i) {
            const auto& e = audio().events[i];
            // An event without a clip leaves out the last word and its space, so stopping a
            // channel that holds no clip reads "WaterLoop stop", while a paused one reads
            // "WaterLoop stop other_15".
            out.push_back(e.source + " " + e.action + (e.clip.empty() ? "" : " " + e.clip));
        }
        return out;
    }
    // Compares whole lines, so "Loop stop" does not match "Loop stop other_13" or "FireLoop stop".
    bool heard(std::size_t from, const std::string& line) const {
        auto v = since(from);
        return std::find(v.begin(), v.end(), line) != v.end();
    }
    eng::Canvas* canvas() { return g.component<eng::Canvas>("GameManager/SettingsCanvas"); }
    void openPopup() {
        g.click("GameManager/SettingsCanvas/SettingBtn");
        // A fatal assertion in a helper leaves just the helper; the calling test carries on with
        // the failure recorded.
        ASSERT_TRUE(gm->setting_Popup->activeSelf());
    }

    GameHarness g;
    TempDir dir;
    // Borrowed from the runtime and not deleted here. Tests go on using it after scene changes, so
    // they rely on the manager outliving the scene it was made in.
    GameManager* gm = nullptr;
};

TEST_F(ManagerTest, SoundOffLeavesEveryLoopSilent) {
    openPopup();
    g.click(kPanel + "SoundOn");
    EXPECT_FALSE(gm->isSound);
    EXPECT_FALSE(gm->sound_On->activeSelf());
    EXPECT_TRUE(g.find(kPanel + "SoundOff")->activeSelf());
    g.click(kPanel + "Close");

    std::size_t m = mark();
    // With sound off a loop start still stores its clip, but the channel stays disabled and its
    // loop flag false. The stored clip is what lets the loop return later without being asked for
    // again.
    gm->AudioWaterLoop(15, true);
    gm->AudioSourceLoop(13, true);
    for (eng::AudioSource* c : {gm->waterLoop_Audio, gm->loop_Audio}) {
        EXPECT_FALSE(c->isPlaying()) << c->gameObject()->name;
        EXPECT_FALSE(c->enabled());
        EXPECT_FALSE(c->loop);
        EXPECT_FALSE(c->clip.empty()) << "the clip waits for sound to come back";
    }
    gm->OtherSound(2);
    EXPECT_FALSE(heard(m, "OtherSound oneShot other_2"));

    // Sound back on: the next loop start brings both loops back.
    openPopup();
    g.click(kPanel + "SoundOff");
    g.click(kPanel + "Close");
    // No loop was started again in between: switching sound on and closing with the cross is
    // enough to play the two stored clips.
    EXPECT_TRUE(gm->waterLoop_Audio->isPlaying());
    EXPECT_TRUE(gm->loop_Audio->isPlaying());
}

TEST_F(ManagerTest, StartingALoopRestartsTheSceneSoundAndTheOtherLoops) {
    gm->AudioSourceLoop(13, true);
    std::size_t m = mark();
    gm->AudioFireLoop(5, true);
    // The channel first plays its own clip, then a pass over all four loop channels runs in the
    // order scene, fire, general, water. That is why the fire loop appears twice. The water
    // channel has no clip yet, so its turn in the pass is a stop.
    EXPECT_EQ(since(m), (std::vector<std::string>{"FireLoop play other_5", "SceneSound play scene_sound",
                                                  "FireLoop play other_5", "Loop play other_13", "WaterLoop stop"}));
    EXPECT_TRUE(gm->fireLoop_Audio->loop);

    // Stopping ignores the index, and the channel stays switched on.
    for (int index : {5, 0, 99}) {
        gm->AudioFireLoop(5, true);
        gm->AudioFireLoop(index, false);
        EXPECT_TRUE(gm->fireLoop_Audio->clip.empty());
        EXPECT_FALSE(gm->fireLoop_Audio->isPlaying());
        EXPECT_FALSE(gm->fireLoop_Audio->loop);
        EXPECT_TRUE(gm->fireLoop_Audio->enabled());
    }
    // Had the stop looked up clip 99, an error would have been logged, as in the bad index cases
    // further down. A log free of errors shows that the index is not used.
    EXPECT_EQ(g.rt().log().count("paricleSystem"), 0u);
    for (const auto& l : g.rt().log().lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
}

// Which effect was moved to `pos` and started.
int effectAt(GameManager& gm, eng::Vec3 pos) {
    // Returns the effect's index, or -1 when none plays there. Positions are compared exactly, so
    // callers pass the very point they gave the manager, and a fresh point for each draw keeps an
    // earlier burst that is still playing from matching.
    int found = -1;
    for (std::size_t i = 0; i < gm.paricleSystem.size(); ++i) {
        eng::ParticleSystem* p = gm.paricleSystem[i];
        if (p->gameObject()->position() == pos && p->isPlaying()) {
            EXPECT_EQ(found, -1) << "two effects at one point";
            found = static_cast<int>(i);
        }
    }
    return found;
}

TEST_F(ManagerTest, OneDrawPicksTheTaskSoundTheBurstAndThePraise) {
    // Many rewards at one instant: the voice channel's one-at-a-time rule is
    // its own test below, so here every praise is let through.
    gm->goodJob_Audio->voice = false;
    std::set<int> seen;
    for (int i = 0; i < 150; ++i) {
        // A new point for each draw, from x = -6 to x = 5.92. No frames pass in this loop, so
        // older bursts may still be playing and the position alone tells them apart.
        eng::Vec3 pos{-6 + i * 0.08f, 1.5f};
        std::size_t m = mark();
        gm->SoundPartilce(true, pos);
        auto heardNow = since(m);
        ASSERT_EQ(heardNow.size(), 2u);
        // Takes the last character as the number, so "task_5" gives 5. This works for one digit:
        // "task_12" would give 2 and then fail the comparison with "task_2" below.
        int k = heardNow[0].back() - '0';
        ASSERT_EQ(heardNow[0], "TaskSound oneShot task_" + std::to_string(k));
        EXPECT_EQ(heardNow[1], "GoodJobSound oneShot praise_" + std::to_string(k));
        EXPECT_EQ(effectAt(*gm, pos), k);
        seen.insert(k);
    }
    // One number from 2 to 8 picks sound, praise and burst together. With 150 draws over seven
    // values, missing one of them by chance is next to impossible.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));

    std::set<int> whole;
    for (int i = 0; i < 40; ++i) {
        // A different height from the first loop, so bursts left over from there cannot be found
        // at these points.
        eng::Vec3 pos{-6 + i * 0.2f, -2.5f};
        std::size_t m = mark();
        gm->SoundPartilce(false, pos);
        // With false the two sounds are fixed and just the burst is drawn, between effects 11 and
        // 12.
        EXPECT_EQ(since(m), (std::vector<std::string>{"TaskSound oneShot task_0", "GoodJobSound oneShot praise_11"}));
        whole.insert(effectAt(*gm, pos));
    }
    EXPECT_EQ(whole, (std::set<int>{11, 12}));
}

TEST_F(ManagerTest, SeededDrawsRepeat) {
    // Both runs happen at one instant. With the one-at-a-time rule on, a praise from the first run
    // would still be speaking and would block those of the second, so the two lists would differ
    // whatever the seed.
    gm->goodJob_Audio->voice = false;
    auto draws = [&] {
        // Seeding inside the lambda starts both runs from the same point in the random sequence.
        g.rt().random().seed(99);
        std::size_t m = mark();
        for (int i = 0; i < 20; ++i) gm->SoundPartilce(true, {0, 0});
        return since(m);
    };
    EXPECT_EQ(draws(), draws());
}

TEST_F(ManagerTest, ThePraiseChannelSpeaksOneClipAtATime) {
    auto praises = [&](std::size_t from) {
        int n = 0;
        // rfind with position 0 tests for a prefix: it gives 0 when the line begins with the text
        // and does not search further along.
        for (const std::string& line : since(from)) n += line.rfind("GoodJobSound oneShot praise_", 0) == 0;
        return n;
    };
    auto jingles = [&](std::size_t from) {
        int n = 0;
        for (const std::string& line : since(from)) n += line.rfind("TaskSound oneShot task_", 0) == 0;
        return n;
    };
    g.frames(40);
    std::size_t m = mark();
    gm->SoundPartilce(true, {0, 0});
    g.frames(20); // while the first praise still speaks
    gm->SoundPartilce(false, {0, 0});
    // Long enough for a praise that had been queued to come out after the first one ends, so a
    // count of 1 rules out queueing as well as overlap.
    g.frames(60);
    EXPECT_EQ(praises(m), 1) << "the second praise is dropped, not talked over nor kept for later";
    EXPECT_EQ(jingles(m), 2) << "jingles still play";

    g.untilQuiet();
    m = mark();
    gm->SoundPartilce(true, {0, 0});
    EXPECT_EQ(praises(m), 1);

    // Real time counts: a paused game does not hold the voice open.
    g.rt().time().timeScale = 0;
    // Waits with the game's time stopped. If the voice were timed by scaled time it would never
    // come free, and the praise below would be dropped.
    g.untilQuiet();
    m = mark();
    gm->GoodJobSound(11);
    EXPECT_EQ(praises(m), 1);
    g.rt().time().timeScale = 1;

    // Other channels overlap as before.
    m = mark();
    gm->OtherSound(2);
    gm->OtherSound(8);
    EXPECT_EQ(since(m), (std::vector<std::string>{"OtherSound oneShot other_2", "OtherSound oneShot other_8"}));
}

TEST_F(ManagerTest, MusicToggleSwapsIconsAndTwiceRestoresThem) {
    eng::AudioSource* music = gm->musicChannel();
    ASSERT_TRUE(music->isPlaying());
    openPopup();
    std::size_t m = mark();
    g.click(kPanel + "MusicOn");
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(gm->isMusic);
    EXPECT_FALSE(g.find(kPanel + "MusicOn")->activeSelf());
    EXPECT_TRUE(g.find(kPanel + "MusicOff")->activeSelf());
    EXPECT_TRUE(heard(m, "OtherSound oneShot btn_1"));
    // The position is read after the click has hidden the button, which works because hiding does
    // not move it. Effect 0 must be playing at exactly that point.
    eng::Vec3 at = eng::worldPositionOf(*g.find(kPanel + "MusicOn"));
    EXPECT_EQ(effectAt(*gm, at), 0);

    g.click(kPanel + "MusicOff");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(gm->isMusic);
    EXPECT_TRUE(g.find(kPanel + "MusicOn")->activeSelf());
    EXPECT_FALSE(g.find(kPanel + "MusicOff")->activeSelf());
}

TEST_F(ManagerTest, SoundToggleSilencesItsOwnClickButNotItsBurst) {
    openPopup();
    // Opening the popup was a click too and may have left particles in effect 0. Clearing them
    // makes the check below speak for the SoundOn click alone.
    gm->paricleSystem[0]->clear();
    std::size_t m = mark();
    g.click(kPanel + "SoundOn");
    // Sound is already off by the time the click sound would play, so the button that mutes the
    // game is itself silent.
    EXPECT_FALSE(heard(m, "OtherSound oneShot btn_1"));
    EXPECT_FALSE(gm->paricleSystem[0]->particles().empty());
    for (eng::AudioSource* c : {gm->otherSound_Audio, gm->taskSound_Audio, gm->goodJob_Audio})
        EXPECT_FALSE(c->enabled());
}

TEST_F(ManagerTest, OpenPopupStopsTimeAndPausesTheSceneSound) {
    gm->AudioWaterLoop(15, true);
    gm->AudioSourceLoop(13, true);
    gm->AudioFireLoop(5, true);
    eng::GameObject* mover = g.find("Mover");
    std::size_t m = mark();
    openPopup();
    // The stops name their clips because the popup pauses the loops without taking the clips away.
    // The button's own sound comes last, on a channel that is not paused.
    EXPECT_EQ(since(m),
              (std::vector<std::string>{"FireLoop stop other_5", "Loop stop other_13", "WaterLoop stop other_15",
                                        "SceneSound stop scene_sound", "OtherSound oneShot btn_0"}));
    EXPECT_EQ(g.rt().time().timeScale, 0.0f);
    EXPECT_TRUE(GameManager::is_Setting);
    EXPECT_EQ(canvas()->sortingLayer, eng::SortingLayer::Top);
    EXPECT_TRUE(heard(m, "OtherSound oneShot btn_0"));
    for (eng::AudioSource* c : {gm->sceneSound_Audio, gm->loop_Audio, gm->fireLoop_Audio, gm->waterLoop_Audio})
        EXPECT_FALSE(c->enabled()) << c->gameObject()->name;
    EXPECT_EQ(gm->waterLoop_Audio->clip.name, "other_15");

    // Nothing scaled moves while it is open; the popup's own buttons still work.
    g.rt().tweens().move(mover, {3, 0, 0}, 0.5f);
    g.frames(60);
    EXPECT_EQ(mover->position(), (eng::Vec3{0, 0, 0}));
    g.click(kPanel + "MusicOn");
    EXPECT_FALSE(gm->isMusic);
}

struct CloseCase {
    const char* name;
    // True presses the popup's cross, false calls Setting(false) directly.
    bool cross;
};

// Cases print as their names in gtest's output, not as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PopupClose : public ManagerTest, public testing::WithParamInterface<CloseCase> {};

// Both ways restore time, clear the flag, hide the popup, lower the canvas and play the click.
// They differ in sound: after Setting(false) the scene sound and the water loop stay paused until
// some loop is started.
TEST_P(PopupClose, TimeComesBackAndOnlyCrossResumesTheSound) {
    gm->AudioWaterLoop(15, true);
    openPopup();
    std::size_t m = mark();
    if (GetParam().cross) g.click(kPanel + "Close");
    else gm->Setting(false);
    EXPECT_EQ(g.rt().time().timeScale, 1.0f);
    EXPECT_FALSE(GameManager::is_Setting);
    EXPECT_FALSE(gm->setting_Popup->activeSelf());
    EXPECT_EQ(canvas()->sortingLayer, eng::SortingLayer::Mold);
    EXPECT_TRUE(heard(m, "OtherSound oneShot btn_1"));
    EXPECT_EQ(gm->sceneSound_Audio->isPlaying(), GetParam().cross);
    EXPECT_EQ(gm->waterLoop_Audio->isPlaying(), GetParam().cross);

    // After Setting(false) the next loop start brings everything back.
    gm->AudioSourceLoop(13, true);
    EXPECT_TRUE(gm->sceneSound_Audio->isPlaying());
    EXPECT_TRUE(gm->waterLoop_Audio->isPlaying());
}

// gtest builds test names from these strings, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, PopupClose, testing::Values(CloseCase{"SettingFalse", false}, CloseCase{"Cross", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ManagerTest, HomeDuringAWaterLoopKeepsItPausedForLater) {
    gm->AudioWaterLoop(15, true);
    gm->AudioSourceLoop(13, true);
    gm->AudioFireLoop(5, true);
    // The hint hand and the arrow are shown first, so finding them hidden after Home means that
    // Home hid them.
    gm->IndicatorMove({1, 1}, {0, 0, 45}, true);
    gm->ArrowIndecator({0, 0}, {0, 0, 0}, true);
    openPopup();
    std::size_t pressed = mark();
    g.click(kPanel + "Home");
    // Scene sound first, then the general and fire loops, then the click. (Waking
    // the paused scene channel may replay it once more; only the order counts.)
    auto order = since(pressed);
    // Drops neighbouring repeats alone: two scene plays in a row become one, but a scene play
    // after "Loop stop" would remain and fail the comparison.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"SceneSound play scene_sound", "Loop stop", "FireLoop stop",
                                               "OtherSound oneShot btn_1"}));
    ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 0) << "the loading screen comes right after the press";
    // The loading screen is scene 0 and this is where it goes next: 1, the menu.
    EXPECT_EQ(LoadingScene::sceneIndex, 1);
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_TRUE(AdsScript::is_Ads);
    EXPECT_EQ(g.rt().time().timeScale, 1.0f);
    EXPECT_FALSE(gm->setting_Popup->activeSelf());
    EXPECT_EQ(canvas()->sortingLayer, eng::SortingLayer::Mold);
    EXPECT_TRUE(GameManager::is_Setting) << "left for the next scene start to clear";
    for (eng::GameObject* o : {gm->indicator, gm->arrowIndicator, gm->jaliIndicator}) EXPECT_FALSE(o->activeSelf());
    // Home empties the general and fire channels but leaves the water channel its clip, merely
    // disabled. The loop start in the menu at the end of this test depends on that.
    EXPECT_TRUE(gm->loop_Audio->clip.empty());
    EXPECT_TRUE(gm->fireLoop_Audio->clip.empty());
    EXPECT_EQ(gm->waterLoop_Audio->clip.name, "other_15");
    EXPECT_FALSE(gm->waterLoop_Audio->enabled());
    EXPECT_TRUE(gm->sceneSound_Audio->isPlaying());

    g.frame();
    EXPECT_FALSE(GameManager::is_Setting);
    ASSERT_TRUE(g.runUntilScene(1));
    std::size_t m = mark();
    gm->AudioSourceLoop(13, true);
    // Starting the general loop also runs the pass over the other channels, which brings back the
    // water loop that was paused in the previous scene.
    EXPECT_TRUE(heard(m, "WaterLoop play other_15"));
}

TEST_F(ManagerTest, ReplayGoesBackToThisSceneThroughTheLoadingScreen) {
    // Set to true beforehand so that Replay clearing it can be seen; Home, by contrast, leaves it
    // true.
    GameManager::showAds = true;
    openPopup();
    g.click(kPanel + "Replay");
    EXPECT_EQ(LoadingScene::sceneIndex, 3);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_TRUE(AdsScript::is_Ads);
    ASSERT_TRUE(g.runUntilScene(3));
    // The first 0 and 3 come from the fixture, the second pair from Replay. Reloading the level
    // directly would give 0, 3, 3.
    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 3, 0, 3}));
}

TEST_F(ManagerTest, HomeAndReplyButtonMovesHomeAndShowsReplayOnlyForFalse) {
    // Hidden on purpose: if the call showed the home button while moving it, the check below would
    // catch it.
    gm->home_btn->setActive(false);
    gm->HomeAndReplyButton(true, {190, -50});
    EXPECT_FALSE(gm->reply_Btn->activeSelf());
    EXPECT_FALSE(gm->home_btn->activeSelf()) << "home is moved, never shown or hidden";
    EXPECT_EQ(gm->home_btn->localPosition.xy(), (eng::Vec2{190, -50}));
    gm->HomeAndReplyButton(false, {155, 17});
    EXPECT_TRUE(gm->reply_Btn->activeSelf());
    EXPECT_EQ(gm->home_btn->localPosition.xy(), (eng::Vec2{155, 17}));
}

TEST_F(ManagerTest, SettingButtonFalseClearsTheFlagButLeavesTheOpenPopup) {
    openPopup();
    gm->SettingButton(false, {5, 5});
    // The flag and the button change, but the popup stays up and time stays stopped. A caller
    // cannot use this in place of closing the popup.
    EXPECT_FALSE(GameManager::is_Setting);
    EXPECT_FALSE(gm->setting_Btn->activeSelf());
    EXPECT_TRUE(gm->setting_Popup->activeSelf());
    EXPECT_EQ(g.rt().time().timeScale, 0.0f);

    gm->SettingButton(true, {80, -90});
    EXPECT_TRUE(gm->setting_Btn->activeSelf());
    EXPECT_EQ(gm->setting_Btn->localPosition.xy(), (eng::Vec2{80, -90}));
}

TEST_F(ManagerTest, HiddenHintHandKeepsItsPlace) {
    gm->IndicatorMove({2, -1}, {0, 0, 90}, true);
    EXPECT_TRUE(gm->indicator->activeSelf());
    EXPECT_EQ(gm->indicator->position(), (eng::Vec3{2, -1, 0}));
    EXPECT_FLOAT_EQ(gm->indicator->eulerAngles().z, 90);
    // With false the new position and rotation are ignored, so the hand still has its old place
    // and angle when hidden.
    gm->IndicatorMove({5, 5}, {0, 0, 0}, false);
    EXPECT_FALSE(gm->indicator->activeSelf());
    EXPECT_EQ(gm->indicator->position(), (eng::Vec3{2, -1, 0}));
    EXPECT_FLOAT_EQ(gm->indicator->eulerAngles().z, 90);
}

struct BadIndex {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*call)(GameManager&);
    const char* error;      // names the list and the index
    const char* stillHeard; // the part of the call that must still happen ("" for none)
    int stillEffect;        // effect that must still play, -1 for none
};

void PrintTo(const BadIndex& c, std::ostream* os) { *os << c.name; }

class ManagerBadIndex : public ManagerTest, public testing::WithParamInterface<BadIndex> {};

TEST_P(ManagerBadIndex, IsLoggedAndOnlyThatPartIsSkipped) {
    const BadIndex& c = GetParam();
    // Clears bursts left from before, so the effect checked below belongs to this call.
    for (auto* p : gm->paricleSystem) p->clear();
    std::size_t m = mark();
    c.call(*gm);
    bool logged = false;
    for (const auto& l : g.rt().log().lines())
        logged = logged || (l.level == eng::LogLevel::Error && l.text.find(c.error) != std::string::npos);
    EXPECT_TRUE(logged) << "expected an error naming " << c.error;
    if (*c.stillHeard) {
        EXPECT_TRUE(heard(m, c.stillHeard));
    }
    if (c.stillEffect >= 0) {
        EXPECT_TRUE(gm->paricleSystem[static_cast<std::size_t>(c.stillEffect)]->isPlaying());
    }
    g.frames(3); // and the game goes on
}

// Several cases sit right at the edge: effects run from 0 to 12 and praises from 0 to 11, so 13
// and 12 are the first bad indexes. In the Loop case the missing clip must not stop the pass that
// replays the scene sound.
INSTANTIATE_TEST_SUITE_P(
    Lists, ManagerBadIndex,
    testing::Values(BadIndex{"ButtonClip",
                             [](GameManager& m) {
                                 // The clip index is bad and the effect index good, so the burst
                                 // must still play; the next case turns this round.
                                 m.ButtonSound(99, 0, {1, 1});
                             },
                             "btn_Sound[99]", "", 0},
                    BadIndex{"ButtonEffect",
                             [](GameManager& m) {
                                 m.ButtonSound(1, 42, {1, 1});
                             },
                             "paricleSystem[42]", "OtherSound oneShot btn_1", -1},
                    BadIndex{"TaskClip",
                             [](GameManager& m) {
                                 // A negative index must be caught as well as one past the end,
                                 // and effect 3 still plays.
                                 m.TaskSound(-1, 3, {0, 0});
                             },
                             "task_Sound[-1]", "", 3},
                    BadIndex{"TaskEffect",
                             [](GameManager& m) {
                                 m.TaskSound(2, 13, {0, 0});
                             },
                             "paricleSystem[13]", "TaskSound oneShot task_2", -1},
                    BadIndex{"Praise", [](GameManager& m) { m.GoodJobSound(12); }, "good_JobSound[12]", "", -1},
                    BadIndex{"Other", [](GameManager& m) { m.OtherSound(23); }, "other_Sound[23]", "", -1},
                    BadIndex{"Click", [](GameManager& m) { m.ButtonclickSound(8); }, "btn_Sound[8]", "", -1},
                    BadIndex{"Loop", [](GameManager& m) { m.AudioSourceLoop(40, true); }, "other_Sound[40]",
                             "SceneSound play scene_sound", -1}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
