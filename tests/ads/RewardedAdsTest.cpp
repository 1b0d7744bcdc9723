// The locked car wash: offered for a video, unlocked for good by one watched
// to the end, in the level selection and on the menu alike.
#include "ads/HouseAds.hpp"
#include "ads/RewardedAds.hpp"
#include "engine/Ui.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <algorithm>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

const std::string kCard = "Canvas/Level9";
const std::string kLock = "Canvas/Level9/Lock";
const std::string kMenuButton = "MenuCanvas/CarWash";
const std::string kOffer = "RewardedOffer/Offer";
const std::string kFailure = "RewardedOffer/NoVideo";
const std::string kWatch = "RewardedOffer/Offer/Card/Yes";

// The game manager the loading screen would have made, then scene `index`.
void openScene(GameHarness& g, int index) {
    if (!LoadingScene::is_Create) {
        eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
    }
    g.rt().settings().setInt("PRIVACY", 2); // no consent panel on the menu
    g.startAt(index);
    g.frame();
}

// The house adverts in place of the recorder, started and loaded.
HouseAds& houseAds(GameHarness& g) {
    HouseAds& ads = g.useAds(std::make_unique<HouseAds>(g.rt()));
    ads.initialize(true);
    g.frames(40);
    return ads;
}

bool shown(GameHarness& g, const std::string& path) {
    eng::GameObject* o = g.find(path);
    return o && o->activeInHierarchy();
}

bool interactable(GameHarness& g, const std::string& path) { return g.component<eng::Button>(path)->interactable; }

bool recorded(const eng::AdService& ads, const std::string& outcome) {
    const auto& r = ads.records();
    return std::any_of(r.begin(), r.end(), [&](const eng::AdRecord& e) { return e.outcome == outcome; });
}

void expectLocked(GameHarness& g, const std::string& button, const std::string& lock) {
    EXPECT_TRUE(shown(g, lock));
    EXPECT_FALSE(interactable(g, button));
    EXPECT_NE(g.rt().settings().getInt("REWARDED50"), 50);
}

void expectUnlocked(GameHarness& g, const std::string& button, const std::string& lock) {
    EXPECT_FALSE(shown(g, lock));
    EXPECT_TRUE(interactable(g, button));
}

} // namespace

TEST(RewardedOffer, AVideoWatchedToTheEndUnlocksTheCardForGoodAcrossARestart) {
    TempDir dir;
    const auto settings = dir.file("settings.json");
    {
        GameHarness g(settings);
        g.setOnline(true);
        HouseAds& ads = houseAds(g);
        openScene(g, 2);
        expectLocked(g, kCard, kLock);

        // The card cannot be played: a press on it lands on the lock and opens the offer.
        g.click(kCard);
        EXPECT_TRUE(shown(g, kOffer));
        EXPECT_FALSE(g.rt().scenes().hasPendingLoad());
        EXPECT_EQ(SelectionScript::scene_Id, 0);

        testing_support::clickPastGate(g, kWatch);
        ASSERT_TRUE(ads.videoShown());
        g.frames(240); // 4 s of the 5
        EXPECT_FALSE(g.logged("Successful"));
        expectLocked(g, kCard, kLock);
        g.frames(70);
        EXPECT_FALSE(ads.videoShown());
        EXPECT_TRUE(g.logged("Successful"));
        EXPECT_FALSE(g.logged("Fail"));
        EXPECT_FALSE(shown(g, kOffer));
        expectUnlocked(g, kCard, kLock);
        EXPECT_EQ(g.rt().settings().getInt("REWARDED50"), 50);
        EXPECT_TRUE(recorded(ads, "rewarded video watched to the end"));
    }
    {
        // A new run on the same settings file: open without any video.
        GameHarness g(settings);
        g.ads().rewardedLoaded = false;
        openScene(g, 2);
        expectUnlocked(g, kCard, kLock);
        EXPECT_EQ(g.ads().count("showRewardedVideo"), 0);
        g.click(kCard);
        EXPECT_EQ(SelectionScript::scene_Id, 9);
        EXPECT_EQ(LoadingScene::sceneIndex, 3);
    }
}

struct NoVideoCase {
    const char* name;
    bool online;
    bool houseAds; // the game's own adverts, or a recorder with none loaded
    const char* message;
    const char* outcome;
};

void PrintTo(const NoVideoCase& c, std::ostream* os) { *os << c.name; }

class NoVideo : public testing::TestWithParam<NoVideoCase> {};

TEST_P(NoVideo, TheAcceptButtonGoesStraightToTheMessageForTheNetworkState) {
    const NoVideoCase c = GetParam();
    GameHarness g;
    eng::AdService* ads = &g.ads();
    if (c.houseAds) ads = &houseAds(g);
    else g.ads().rewardedLoaded = false;
    g.setOnline(c.online);
    openScene(g, 2);

    g.click(kLock);
    testing_support::clickPastGate(g, kWatch);
    EXPECT_TRUE(g.logged("Fail"));
    EXPECT_FALSE(shown(g, kOffer));
    ASSERT_TRUE(shown(g, kFailure));
    EXPECT_EQ(shown(g, kFailure + "/Card/Offline"), std::string(c.message) == "Offline");
    EXPECT_EQ(shown(g, kFailure + "/Card/Unavailable"), std::string(c.message) == "Unavailable");
    EXPECT_TRUE(recorded(*ads, c.outcome));
    EXPECT_FALSE(ads->fullScreenShown());
    expectLocked(g, kCard, kLock);

    // Closed, the child may try again.
    g.click(kFailure + "/Card/Ok");
    EXPECT_FALSE(shown(g, kFailure));
    g.click(kLock);
    EXPECT_TRUE(shown(g, kOffer));
}

INSTANTIATE_TEST_SUITE_P(
    States, NoVideo,
    testing::Values(NoVideoCase{"OnlineNoneLoaded", true, false, "Unavailable", "rewarded video not loaded"},
                    NoVideoCase{"OfflineNoneLoaded", false, false, "Offline", "rewarded video not loaded"}),
    [](const auto& test) { return std::string(test.param.name); });

// On a plane: the house video is on the device, so it plays and unlocks the
// card although the ad service was never started (no network at the launch).
TEST(RewardedOffer, TheHouseVideoPlaysOfflineAndUnlocks) {
    GameHarness g;
    g.setOnline(false);
    HouseAds& ads = g.useAds(std::make_unique<HouseAds>(g.rt()));
    openScene(g, 2);
    g.click(kLock);
    testing_support::clickPastGate(g, kWatch);
    ASSERT_TRUE(ads.videoShown());
    g.frames(6 * 60);
    expectUnlocked(g, kCard, kLock);
    EXPECT_EQ(g.rt().settings().getInt(RewardedAds::rewardKey()), RewardedAds::kReward);
    EXPECT_FALSE(ads.initialized());
}

TEST(RewardedOffer, AVideoClosedEarlyLeavesTheOfferOpenAndTheLockInPlace) {
    GameHarness g;
    g.setOnline(true);
    HouseAds& ads = houseAds(g);
    openScene(g, 2);
    g.click(kLock);
    testing_support::clickPastGate(g, kWatch);
    ASSERT_TRUE(ads.videoShown());
    g.frames(60); // the close button is there from the start; a second in, the child leaves
    g.click("HouseAds/Video/Frame/Close");
    EXPECT_FALSE(ads.videoShown());
    g.frames(400);
    EXPECT_TRUE(shown(g, kOffer));
    EXPECT_FALSE(shown(g, kFailure));
    EXPECT_FALSE(g.logged("Successful"));
    EXPECT_FALSE(g.logged("Fail"));
    expectLocked(g, kCard, kLock);
    EXPECT_TRUE(recorded(ads, "rewarded video closed early"));

    // The next video has loaded by itself, and the offer can still be taken up.
    EXPECT_TRUE(ads.videoLoaded());
    testing_support::clickPastGate(g, kWatch);
    EXPECT_TRUE(ads.videoShown());
}

TEST(RewardedOffer, OneRewardUnlocksBothButtons) {
    GameHarness g;
    openScene(g, 1);
    expectLocked(g, kMenuButton, kMenuButton + "/Lock");
    g.click(kMenuButton);
    EXPECT_TRUE(shown(g, kOffer));
    EXPECT_FALSE(g.rt().scenes().hasPendingLoad()) << "the locked shortcut does not leave";
    testing_support::clickPastGate(g, kWatch); // the recorder's video is watched to the end at once
    expectUnlocked(g, kMenuButton, kMenuButton + "/Lock");

    ASSERT_EQ(g.rt().scenes().loadNow(2), "");
    g.frame();
    expectUnlocked(g, kCard, kLock);
    EXPECT_EQ(g.ads().count("showRewardedVideo"), 1);
}

TEST(RewardedOffer, ARewardThatArrivesAfterItsSceneHasGoneIsStillKept) {
    // An ad service that answers late, as a real one may.
    struct LateAds : eng::RecordingAdService {
        std::function<void()> pending;
        void showRewardedVideo(std::function<void()> onSuccess, std::function<void()>) override {
            pending = std::move(onSuccess);
        }
    };
    GameHarness g;
    LateAds& ads = g.useAds(std::make_unique<LateAds>());
    openScene(g, 2);
    g.click(kLock);
    testing_support::clickPastGate(g, kWatch);
    ASSERT_TRUE(ads.pending);
    ASSERT_EQ(g.rt().scenes().loadNow(1), "");
    g.frame();
    ads.pending();
    EXPECT_TRUE(g.logged("Successful"));
    EXPECT_EQ(g.rt().settings().getInt("REWARDED50"), 50);
    ASSERT_EQ(g.rt().scenes().loadNow(2), "");
    g.frame();
    expectUnlocked(g, kCard, kLock);
}

TEST(RewardedOffer, AnyOtherStoredValueLeavesTheButtonLocked) {
    for (int value : {1, 49, 51, -50}) {
        GameHarness g;
        g.rt().settings().setInt("REWARDED50", value);
        openScene(g, 2);
        EXPECT_TRUE(shown(g, kLock)) << value;
        EXPECT_FALSE(interactable(g, kCard)) << value;
    }
}
