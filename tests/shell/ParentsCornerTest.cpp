// The parents' corner: behind the gate in the settings popup; every setting is
// stored under its key, takes effect at once and again after a restart; the
// play-time limit's break screen; config.json's defaults for a distribution.
#include "ads/RateUsScript.hpp"
#include "ads/RewardedAds.hpp"
#include "core/GameController.hpp"
#include "shell/BreakTime.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/ParentSettings.hpp"
#include "shell/ParentsCorner.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <fstream>
#include <functional>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// Path prefix shared by the popup's children: "/Parents" opens the corner through the gate and
// "/Panel/Close" closes the popup.
const std::string kPopup = "GameManager/SettingsCanvas/SettingPopup";

// PRIVACY has to be stored before launch(), which takes its snapshot of the starting settings. An
// ASSERT here returns from this helper only, so the calling test still runs on.
void openTheMenu(GameHarness& g) {
    g.rt().settings().setInt("PRIVACY", 2);
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(4 * 60);
}

// Found by path on each call, first in the active scene and then among the keep-alive objects;
// null when the object or its component is missing.
ParentsCorner* corner(GameHarness& g) { return g.component<ParentsCorner>("GameManager/ParentsCorner"); }

// Needs the menu to be open already, since the button is clicked by its path.
void openCorner(GameHarness& g) {
    g.click("GameManager/SettingsCanvas/SettingBtn");
    testing_support::clickPastGate(g, kPopup + "/Parents");
    ASSERT_TRUE(corner(g)->isShown());
}

// Taps the row's next button until it shows `value`.
void choose(GameHarness& g, const std::string& key, int value) {
    ParentsCorner* c = corner(g);
    for (std::size_t i = 0; i < c->rows.size(); ++i) {
        if (c->rows[i].key != key) continue;
        const std::string next = c->rowObject(i)->gameObject()->path() + "/Next";
        // The value is read before each tap, so a row already showing it gets none. The limit of
        // eight taps turns a value the row never offers into a failed assertion instead of an
        // endless loop.
        for (int n = 0; n < 8 && c->valueOf(i) != value; ++n) g.click(next);
        ASSERT_EQ(c->valueOf(i), value) << key;
        return;
    }
    // Reached only when no row has the key, because a matching row returns from inside the loop.
    FAIL() << "no row for " << key;
}

// One case of the parameterised test. The value should differ from the row's starting one,
// otherwise choose() makes no tap and nothing gets chosen.
struct Setting {
    const char* key;
    int value;
    // What the setting does in the menu, at once (restarted false) and after a restart.
    std::function<void(GameHarness&, bool restarted)> acts;
};

// GoogleTest finds this by argument-dependent lookup and prints the key in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Setting& s, std::ostream* os) { *os << s.key; }

// The channel is joined directly to "GameManager", so "" reads that object's own source and a
// child needs its leading slash, as in "/Channels/SceneSound".
float channelVolume(GameHarness& g, const std::string& channel) {
    return g.component<eng::AudioSource>("GameManager" + channel)->volume;
}

const Setting kSettings[] = {
    {"Adverts", 0,
     [](GameHarness& g, bool restarted) {
         if (!restarted) {
             // Hiding the banner must be the latest advert call, so showing one again afterwards
             // would fail here.
             EXPECT_EQ(g.ads().calls.back(), "hideBanner");
         } else {
             // After a restart the recorder is new, so these zeros cover everything from launch to
             // the menu.
             EXPECT_EQ(g.ads().count("showBanner"), 0);
             EXPECT_EQ(g.ads().count("showInterstitial"), 0);
             EXPECT_EQ(g.ads().count("loadBanner"), 0);
         }
         EXPECT_FALSE(g.find("MenuCanvas/CarWash/Lock")->activeSelf()) << "the car wash opens without a video";
         EXPECT_TRUE(g.component<eng::Button>("MenuCanvas/CarWash")->interactable);
         // The lock opens through the setting alone. A stored reward would keep the car wash open
         // after adverts are switched on again.
         EXPECT_FALSE(g.rt().settings().hasKey(RewardedAds::rewardKey())) << "the earned reward is not made up";
     }},
    {"RateUsPrompts", 0,
     [](GameHarness& g, bool restarted) {
         // Nothing is checked at once, because the check has to load another scene.
         if (!restarted) return;
         // The farm opens as if "Later" had been answered.
         ASSERT_EQ(g.rt().scenes().loadNow(7), "");
         g.frames(2);
         ASSERT_NE(g.find("RateUs"), nullptr);
         EXPECT_FALSE(g.find("RateUs")->activeSelf());
         EXPECT_TRUE(GameController::isRate_US);
         EXPECT_EQ(g.rt().time().timeScale, 1);
     }},
    {"MusicVolume", 30, [](GameHarness& g, bool) { EXPECT_FLOAT_EQ(channelVolume(g, ""), 0.45f * 0.3f); }},
    {"VoiceVolume", 0, [](GameHarness& g, bool) { EXPECT_FLOAT_EQ(channelVolume(g, "/Channels/GoodJobSound"), 0); }},
    {"EffectsVolume", 60,
     [](GameHarness& g, bool) {
         // A channel's own volume is scaled by the percentage: 0.5 at 60 percent gives 0.3, while
         // a full 1 gives 0.6.
         EXPECT_FLOAT_EQ(channelVolume(g, "/Channels/SceneSound"), 0.5f * 0.6f);
         EXPECT_FLOAT_EQ(channelVolume(g, "/Channels/OtherSound"), 0.6f);
         EXPECT_FLOAT_EQ(channelVolume(g, "/Channels/GoodJobSound"), 1) << "the voice has its own";
     }},
    {"PlayTimeLimit", 20, [](GameHarness& g, bool) { EXPECT_EQ(parents::playTimeSeconds(g.rt()), 20 * 60); }},
    {"FullScreen", 1, [](GameHarness& g, bool) { EXPECT_EQ(g.app().fullScreen(), std::optional<bool>(true)); }},
    {"HideExit", 1, [](GameHarness& g, bool) { EXPECT_FALSE(g.find("MenuCanvas/Exit")->activeSelf()); }},
};

class CornerSetting : public testing::TestWithParam<Setting> {};

} // namespace

TEST_P(CornerSetting, IsStoredActsAtOnceAndAgainAfterARestart) {
    const Setting s = GetParam();
    TempDir dir;
    {
        // The inner block ends the first game before the second begins. Both use the same settings
        // file, and a harness resets the shared statics when destroyed, which must not happen
        // under a running second game.
        GameHarness g(dir.file("settings.json"));
        openTheMenu(g);
        EXPECT_FALSE(g.rt().settings().hasKey(s.key)) << "nothing is stored until a grown-up chooses";
        openCorner(g);
        choose(g, s.key, s.value);
        // The fallback of -1 is no value in the table, so a missing key cannot pass as a stored 0.
        EXPECT_EQ(g.rt().settings().getInt(s.key, -1), s.value);
        s.acts(g, false);
    }
    GameHarness g(dir.file("settings.json"));
    openTheMenu(g);
    EXPECT_EQ(parents::get(g.rt(), s.key), s.value);
    s.acts(g, true);
}

// The key becomes the test's suffix, so it may hold only characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Keys, CornerSetting, testing::ValuesIn(kSettings),
                         [](const auto& i) { return std::string(i.param.key); });

TEST(ParentsCorner, StartsAsTheGameIsWithoutItAndFitsTheScreen) {
    GameHarness g;
    openTheMenu(g);
    EXPECT_TRUE(g.find("MenuCanvas/Exit")->activeSelf());
    EXPECT_GE(g.ads().count("showBanner"), 1);
    EXPECT_FLOAT_EQ(channelVolume(g, ""), 0.45f);
    EXPECT_FALSE(g.app().fullScreen()) << "the window stays as the command line made it";
    openCorner(g);
    ParentsCorner* c = corner(g);
    // Every row's buttons are big enough and lie on the card; the language row only shows.
    const eng::ScreenRect card = g.component<eng::RectTransform>("GameManager/ParentsCorner/Corner/Card")->screenRect();
    for (std::size_t i = 0; i < c->rows.size(); ++i) {
        CornerRow* row = c->rowObject(i);
        ASSERT_NE(row, nullptr);
        // A row with a fixed text to show has no choice to make, so its next button is hidden and
        // the size checks are skipped.
        if (!c->rows[i].show.empty()) {
            EXPECT_FALSE(row->next->activeSelf());
            EXPECT_EQ(row->value->text, "English");
            continue;
        }
        for (eng::GameObject* b : {row->previous, row->next}) {
            eng::ScreenRect r = b->getComponent<eng::RectTransform>()->screenRect();
            // The shorter side counts: a button of 100 by 60 would fail.
            EXPECT_GE(std::min(r.w, r.h), 64.0f) << c->rows[i].key;
            EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.w <= card.x + card.w && r.y + r.h <= card.y + card.h)
                << c->rows[i].key;
        }
    }
    g.click("GameManager/ParentsCorner/Corner/Card/Close");
    EXPECT_FALSE(c->isShown());
    EXPECT_TRUE(g.find(kPopup)->activeSelf()) << "back to the settings popup";
}

// Adverts back on: a lock that was only open for want of adverts closes
// again; one whose reward was earned stays open.
TEST(ParentsCorner, AdvertsBackOnLockTheUnearnedVideoAgain) {
    for (bool earned : {false, true}) {
        GameHarness g;
        // Both values are stored before launch, so the menu starts with adverts off in either
        // round.
        if (earned) g.rt().settings().setInt(RewardedAds::rewardKey(), RewardedAds::kReward);
        g.rt().settings().setInt(parents::kAdverts, 0);
        openTheMenu(g);
        EXPECT_FALSE(g.find("MenuCanvas/CarWash/Lock")->activeSelf());
        openCorner(g);
        choose(g, parents::kAdverts, 1);
        g.frame();
        // With earned false the lock is active and the button dead; with earned true it is the
        // reverse.
        EXPECT_EQ(g.find("MenuCanvas/CarWash/Lock")->activeSelf(), !earned) << earned;
        EXPECT_EQ(g.component<eng::Button>("MenuCanvas/CarWash")->interactable, earned) << earned;
    }
}

// A distribution's defaults in config.json; what a grown-up stored still wins,
// and a value that is not a whole number is reported and left out.
TEST(ParentsCorner, ConfigSetsDefaultsThatAStoredChoiceOverrides) {
    TempDir dir;
    std::filesystem::path content = testing_support::contentWithGate(dir, true);
    nlohmann::json config = nlohmann::json::parse(std::ifstream(content / "config.json"));
    // One entry for each case: a default that applies, one that a stored choice overrides, and one
    // of the wrong type.
    config["parentsCorner"] = {{"Adverts", 0}, {"PlayTimeLimit", 20}, {"HideExit", "yes"}};
    // Opening a stream follows a link, so removing the entry first makes the write create a new
    // file here.
    std::filesystem::remove(content / "config.json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // harness reads it.
    std::ofstream(content / "config.json") << config.dump();
    GameHarness g({}, content);
    g.rt().settings().setInt("PlayTimeLimit", 10);
    openTheMenu(g);
    EXPECT_FALSE(parents::advertsOn(g.rt()));
    EXPECT_EQ(g.ads().count("showBanner"), 0);
    EXPECT_EQ(parents::playTimeSeconds(g.rt()), 10 * 60);
    EXPECT_FALSE(parents::exitHidden(g.rt()));
    EXPECT_TRUE(g.logged("config.json: /parentsCorner/HideExit: expected a whole number from 0 to 100000; its "
                         "built-in default stays"));
}

// Ten minutes of play, counted only while the child plays, bring a calm break
// screen that holds the game until a grown-up answers the gate.
TEST(BreakTime, TheLimitEndsPlayAfterItsGameTimeAndOnlyTheGateResumesIt) {
    GameHarness g;
    g.rt().settings().setInt(parents::kPlayTime, 10);
    openTheMenu(g);
    BreakTime* brk = g.component<BreakTime>("GameManager/BreakTime");
    ASSERT_NE(brk, nullptr);
    auto play = [&](int seconds) {
        // Steps the runtime directly by a whole second instead of calling frame(), so minutes of
        // play need few steps.
        for (int i = 0; i < seconds; ++i) g.rt().step(1.0f);
    };
    play(480);
    EXPECT_FALSE(brk->isShown());
    // The settings popup holds the game: that time is not play.
    g.click("GameManager/SettingsCanvas/SettingBtn");
    const float before = brk->played();
    play(300);
    EXPECT_FLOAT_EQ(brk->played(), before);
    g.click(kPopup + "/Panel/Close");
    // Stops just short of the limit. With 486.5 seconds played, 113.5 is cut to 113, less 2 is
    // 111, which reaches 597.5; the three seconds after that pass 600.
    play(static_cast<int>(600 - brk->played()) - 2);
    EXPECT_FALSE(brk->isShown());
    play(3);
    ASSERT_TRUE(brk->isShown());
    EXPECT_EQ(g.rt().time().timeScale, 0);

    // A child's taps, the back key and time change nothing.
    g.click("MenuCanvas/Play");
    g.back();
    play(100);
    EXPECT_TRUE(brk->isShown());
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 1);
    EXPECT_FALSE(g.find("ExitCanvas/ExitPanel")->activeSelf());
    // A requested scene change could still be waiting while the active index reads 1, so the
    // pending load is checked as well.
    EXPECT_FALSE(g.rt().scenes().hasPendingLoad());

    g.click("GameManager/BreakTime/Break/Card/Resume");
    ASSERT_TRUE(testing_support::gateOpen(g));
    // A wrong answer leaves the break up, and Resume has to be pressed again for another try.
    EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
    EXPECT_TRUE(brk->isShown());
    g.click("GameManager/BreakTime/Break/Card/Resume");
    ASSERT_TRUE(testing_support::answerGate(g));
    EXPECT_FALSE(brk->isShown());
    EXPECT_EQ(g.rt().time().timeScale, 1);
    EXPECT_FALSE(GameManager::is_Setting);
    EXPECT_LT(brk->played(), 1.0f) << "the next ten minutes start now";
    // The same press that did nothing during the break now leaves the menu.
    g.click("MenuCanvas/Play");
    g.frames(3);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
}

TEST(BreakTime, WithoutALimitNothingEverBreaksPlay) {
    GameHarness g;
    openTheMenu(g);
    // Four hours in one-second steps, 24 times the ten-minute limit used above.
    for (int i = 0; i < 4 * 3600; ++i) g.rt().step(1.0f);
    EXPECT_FALSE(g.component<BreakTime>("GameManager/BreakTime")->isShown());
    EXPECT_EQ(g.rt().time().timeScale, 1);
}
