// Pictures of the adverts and the rewarded offer at every stage. They are
// written to the folder named by RW_SHOT_DIR when it is set, for a person to
// look at; otherwise each stage is only drawn.
#include "ads/AdsScript.hpp"
#include "ads/HouseAds.hpp"
#include "ads/RewardedAds.hpp"
#include "backends/render/Offscreen.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <cstdlib>

using testing_support::GameHarness;

namespace {

// With RW_SHOT_DIR unset, getenv gives null and take() only renders, so the test still walks
// through the stages without writing a file.
struct Shots {
    const char* dir = std::getenv("RW_SHOT_DIR");
    render::OffscreenRenderer drawer{RW_CONTENT_DIR};
    int n = 0;
    void take(GameHarness& g, const std::string& stage) {
        std::string error;
        if (dir) {
            // A zero pads numbers below ten, so stage 3 is written as ads-03 and the files sort in
            // drawing order.
            std::string file =
                std::string(dir) + "/ads-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" + stage + ".png";
            EXPECT_TRUE(drawer.screenshot(g.rt(), file, error)) << error;
        } else {
            drawer.renderNow(g.rt());
        }
        ++n;
    }
};

// Sets up what the loading screen and the menu would have left behind. The manager and the static
// flags come before startAt, because the scene has to find them when it starts.
void enter(GameHarness& g, int scene) {
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    AdsScript::is_Active = true;
    GameManager::Ads_Intialize = false;
    g.rt().settings().setInt("PRIVACY", 2);
    g.startAt(scene);
    g.frame();
}

} // namespace

TEST(AdvertScreens, EveryStageCanBeDrawn) {
    Shots shots;
    {
        GameHarness g;
        g.setOnline(true);
        HouseAds& ads = g.useAds(std::make_unique<HouseAds>(g.rt()));
        ads.initialize(true);
        // Forty frames outlast the half-second load, so the adverts are ready before the scene
        // starts.
        g.frames(40);
        enter(g, 2);
        g.frames(60);
        shots.take(g, "selection-locked");
        g.click("Canvas/Level9");
        shots.take(g, "offer");
        testing_support::clickPastGate(g, "RewardedOffer/Offer/Card/Yes");
        // The waits add up to 20, 90, 190, 270, 320 and 360 frames. At 60 a second the five-second
        // video is over by frame 300, so the last two pictures show what follows it.
        for (int at : {20, 70, 100, 80, 50, 40}) {
            g.frames(at);
            shots.take(g, "video-" + std::to_string(static_cast<int>(ads.videoSecondsLeft() * 10)));
        }
        g.frames(60);
        shots.take(g, "selection-unlocked");

        // The video just watched stored its reward; clearing it locks the car wash again for the
        // menu pictures.
        g.rt().settings().setInt("REWARDED50", 0);
        ASSERT_EQ(g.rt().scenes().loadNow(1), "");
        g.frames(300);
        shots.take(g, "interstitial-menu");
        g.click("HouseAds/Interstitial/Card/Close");
        shots.take(g, "menu-locked");
        // The house video plays offline; another service's failure offline shows this.
        g.setOnline(false);
        g.click("MenuCanvas/CarWash");
        g.component<RewardedAds>("RewardedOffer")->RewardFailed();
        shots.take(g, "failure-offline");
        g.click("RewardedOffer/NoVideo/Card/Ok");
        g.setOnline(true);
        // Spends the loaded video with empty callbacks. Closing it opens a gap of about half a
        // second, and the offer has to be accepted within that gap to show the failure.
        ads.showRewardedVideo({}, {});
        g.frames(30);
        g.click("HouseAds/Video/Frame/Close"); // the next one is still loading
        g.click("MenuCanvas/CarWash");
        testing_support::clickPastGate(g, "RewardedOffer/Offer/Card/Yes");
        shots.take(g, "failure-unavailable");
    }
    {
        GameHarness g;
        g.setOnline(true);
        HouseAds& ads = g.useAds(std::make_unique<HouseAds>(g.rt()));
        ads.initialize(true);
        g.frames(40);
        enter(g, 5);
        ASSERT_TRUE(ads.interstitialShown());
        shots.take(g, "interstitial-gun");
    }
}
