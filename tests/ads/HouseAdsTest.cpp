/*
 * Drives the house adverts as the ad service of a running game and checks the banner, the
 * interstitial and the rewarded video by what they draw and what they call back. The runtime owns
 * the service; the fixture keeps a raw pointer for making requests and looks the pictures up by
 * path. Two shared callbacks count rewards and failures. Loading takes game frames, so a test runs
 * some between starting the service, or using up an advert, and expecting the next one.
 */
#include "ads/HouseAds.hpp"
#include "engine/Ui.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

namespace {

// The house adverts as the service of a fresh game with no scene: what they
// draw lives among the keep-alive objects.
class HouseAdsTest : public testing::Test {
protected:
    void SetUp() override {
        auto service = std::make_unique<HouseAds>(g.rt());
        // The raw pointer has to be taken before the move below empties the unique_ptr.
        ads = service.get();
        g.rt().setAds(std::move(service));
    }
    // An empty part names the root, and "Video" becomes "HouseAds/Video". The result is null while
    // no view has been built.
    eng::GameObject* ui(const std::string& part = "") {
        return g.rt().scenes().keepAlive().findPath(part.empty() ? "HouseAds" : "HouseAds/" + part);
    }
    // A missing object counts as not shown, so this may be asked before any view exists. A part
    // under an inactive parent is not shown either.
    bool shown(const std::string& part) {
        eng::GameObject* o = ui(part);
        return o && o->activeInHierarchy();
    }
    void waitForLoads() { g.frames(40); } // 0.5 s at 60 frames a second, and a little more
    std::string countdown() { return ui("Video/Frame/Timer/Seconds")->getComponent<eng::Text>()->text; }

    GameHarness g;
    HouseAds* ads = nullptr;
    int successes = 0, failures = 0;
    std::function<void()> success = [this] { ++successes; };
    std::function<void()> failure = [this] { ++failures; };
};

// The video is a clip inside the game: it needs neither the service started
// (a launch without a network never starts it) nor a network.
TEST_F(HouseAdsTest, NothingShowsBeforeInitialiseButTheVideoThatIsPartOfTheGame) {
    g.setOnline(false);
    ads->loadBanner();
    ads->showBanner();
    ads->showInterstitial();
    g.frames(60);
    EXPECT_EQ(ui(), nullptr) << "no advert objects before initialise";
    ads->showRewardedVideo(success, failure);
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(shown("Video"));
    EXPECT_FALSE(shown("Banner"));
    // 320 frames are about 5.3 s, just past the end of the five-second video.
    g.frames(320);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(ads->bannerShown());
    EXPECT_FALSE(ads->interstitialLoaded()) << "the other adverts still wait for the service to start";
    waitForLoads();
    EXPECT_TRUE(ads->videoLoaded()) << "the next video loads all the same";
    ads->initialize(true);
    int views = 0;
    for (auto& root : g.rt().scenes().keepAlive().roots()) views += root->getComponent<HouseAdsView>() != nullptr;
    EXPECT_EQ(views, 1) << "starting the service later builds no second view";
}

TEST_F(HouseAdsTest, InitialisesOnceAndLoadsEachKindAfterAMoment) {
    ads->initialize(true);
    // The opposite argument makes a second start visible: had it taken effect, consent() would be
    // false.
    ads->initialize(false);
    EXPECT_TRUE(ads->consent()) << "the second call does nothing";
    int roots = 0;
    // Counts the roots by name, because a path lookup returns one object and would not reveal a
    // duplicate.
    for (auto& r : g.rt().scenes().keepAlive().roots()) roots += r->name == "HouseAds";
    EXPECT_EQ(roots, 1);

    // Not loaded yet: nothing to show, and a video request fails at once.
    ads->showInterstitial();
    // Once the service is started, a request made while the video loads is refused through the
    // failure callback, unlike the request before the start in the test above, which plays.
    ads->showRewardedVideo(success, failure);
    g.frame();
    EXPECT_FALSE(shown("Interstitial"));
    EXPECT_EQ(failures, 1);

    waitForLoads();
    EXPECT_TRUE(ads->interstitialLoaded());
    EXPECT_TRUE(ads->bannerLoaded());
    EXPECT_TRUE(ads->videoLoaded());
    EXPECT_FALSE(shown("Banner")) << "loaded is not shown";
}

TEST_F(HouseAdsTest, OneBannerStripThatFollowsShowHideAndReload) {
    ads->initialize(true);
    ads->showBanner(); // asked before the banner has loaded: it appears when it has
    g.frame();
    EXPECT_FALSE(shown("Banner"));
    waitForLoads();
    EXPECT_TRUE(shown("Banner"));
    ads->loadBanner(); // replaced: the old one goes, the new one comes
    EXPECT_FALSE(shown("Banner"));
    waitForLoads();
    // The wish to show outlives the reload: showBanner is not called a second time.
    EXPECT_TRUE(shown("Banner"));
    int strips = 0;
    ui()->visit([&](eng::GameObject& o) { strips += o.name == "Banner"; });
    EXPECT_EQ(strips, 1);
    ads->hideBanner();
    EXPECT_FALSE(shown("Banner"));
}

TEST_F(HouseAdsTest, InterstitialClosesWithItsButtonAndTheNextOneLoads) {
    // Started without consent, which does not keep the interstitial from loading.
    ads->initialize(false);
    waitForLoads();
    ads->showInterstitial();
    ASSERT_TRUE(shown("Interstitial"));
    EXPECT_EQ(ui()->getComponent<eng::Canvas>()->sortingLayer, eng::SortingLayer::Top);

    g.click("HouseAds/Interstitial/Card/Close");
    EXPECT_FALSE(shown("Interstitial"));
    ads->showInterstitial();
    EXPECT_FALSE(shown("Interstitial")) << "the next one is still loading";
    waitForLoads();
    ads->showInterstitial();
    EXPECT_TRUE(shown("Interstitial"));
}

TEST_F(HouseAdsTest, RewardedVideoCountsDownOnUnscaledTimeToItsReward) {
    ads->initialize(true);
    waitForLoads();
    g.rt().time().timeScale = 0; // a paused game does not stop the video
    ads->showRewardedVideo(success, failure);
    ASSERT_TRUE(shown("Video"));
    EXPECT_EQ(countdown(), "5");
    // 130 frames are about 2.17 s, which leaves 2.83 s and reads as 3. The 180 frames further down
    // bring the total to 310, past the end at 300.
    g.frames(130);
    EXPECT_EQ(countdown(), "3");
    EXPECT_EQ(successes, 0);
    g.frames(180);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(shown("Video"));
    EXPECT_FALSE(ads->videoLoaded());
    waitForLoads();
    EXPECT_TRUE(ads->videoLoaded());
    g.frames(400);
    EXPECT_EQ(successes, 1) << "one reward per video";
}

TEST_F(HouseAdsTest, RewardedVideoClosedEarlyEarnsNothing) {
    ads->initialize(true);
    waitForLoads();
    ads->showRewardedVideo(success, failure);
    g.frames(90);
    g.click("HouseAds/Video/Frame/Close");
    EXPECT_FALSE(shown("Video"));
    // Longer than the whole video, so a countdown still running after the close would pay its
    // reward here.
    g.frames(400);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(ads->videoLoaded()) << "the next video loads after a close";
}

TEST(HouseAds, SwappedOutOfALiveGameTakesItsPicturesAlong) {
    GameHarness g;
    auto service = std::make_unique<HouseAds>(g.rt());
    service->initialize(true);
    g.rt().setAds(std::move(service));
    g.frames(40);
    g.rt().setAds(std::make_unique<eng::RecordingAdService>());
    g.frames(2);
    EXPECT_EQ(g.rt().scenes().keepAlive().findPath("HouseAds"), nullptr);
}

} // namespace
