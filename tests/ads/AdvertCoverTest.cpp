// A full-screen house advert over a level: the level gets no touch and no
// game time until it is closed, and nothing of a touch made on the advert
// reaches the level afterwards.
#include "ads/AdsScript.hpp"
#include "ads/HouseAds.hpp"
#include "levels/GunRig.hpp"

using eng::GameObject;
using eng::Vec3;
using gun_rig::GunMoves;
using testing_support::GameHarness;

namespace {

// The first gun workshop entered the way a child comes to it with adverts
// running: it opens with an interstitial.
struct CoveredGun {
    GameHarness g;
    HouseAds& ads;
    GunMoves m{g};

    CoveredGun() : ads(g.useAds(std::make_unique<HouseAds>(g.rt()))) {
        g.setOnline(true);
        ads.initialize(true);
        g.frames(40);
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        AdsScript::is_Active = true;        // the menu was reached
        GameManager::Ads_Intialize = false; // and started the ad service
        g.startAt(5);
        g.frame();
    }
    Vec3 at(GameObject* o) { return o->position(); }
    void closeWithItsButton() { g.click("HouseAds/Interstitial/Card/Close"); }
};

} // namespace

TEST(AdvertCover, ADragOnAnOpenInterstitialReachesNoLevelObjectAndTimeStandsStill) {
    CoveredGun c;
    ASSERT_TRUE(c.ads.interstitialShown());
    GameObject* part = c.m.part(0);
    const Vec3 start = c.at(part);
    const double clock = c.g.rt().time().time();
    const int lands = c.m.oneShots("other_8");

    c.g.drag(start, c.m.slot(0)->position(), 12);
    c.g.frames(120);
    EXPECT_TRUE(GunMoves::near(c.at(part), start));
    EXPECT_FALSE(GameController::stop) << "nothing was lifted";
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_EQ(c.m.oneShots("other_8"), lands);
    EXPECT_EQ(c.g.rt().time().time(), clock) << "game time stands still under the advert";

    // A finger that came down on the advert and is still down when it goes
    // stays the advert's: its move and release do nothing in the level.
    c.g.pressAt(start);
    c.ads.closeInterstitial();
    c.g.moveTo(c.m.slot(0)->position());
    c.g.releaseAt(c.m.slot(0)->position());
    c.g.frames(32);
    EXPECT_TRUE(GunMoves::near(c.at(part), start));
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_GT(c.g.rt().time().time(), clock) << "time runs again";

    // A fresh touch works as ever.
    c.m.placePart(0);
    EXPECT_EQ(GameController::Counter, 1);
    EXPECT_FALSE(c.m.part(0)->activeSelf());
}

TEST(AdvertCover, APartHeldWhenAnAdvertOpensIsLetGoAtOnce) {
    CoveredGun c;
    c.closeWithItsButton();
    c.g.frames(40); // the next card loads
    GameObject* part = c.m.part(0);
    const Vec3 start = c.at(part);
    c.g.pressAt(start);
    c.g.moveTo(start + Vec3{1, 1, 0});
    ASSERT_TRUE(GameController::stop);

    c.ads.showInterstitial();
    ASSERT_TRUE(c.ads.interstitialShown());
    c.g.moveTo(c.m.slot(0)->position());
    EXPECT_FALSE(GameController::stop) << "the level saw the touch end when the advert came";
    EXPECT_TRUE(GunMoves::near(c.at(part), start));
    c.g.releaseAt(c.m.slot(0)->position());
    c.closeWithItsButton();
    c.g.frames(32);
    EXPECT_TRUE(GunMoves::near(c.at(part), start));
    EXPECT_EQ(GameController::Counter, 0);
}

TEST(AdvertCover, TheBackKeyClosesTheAdvertAndNotTheGame) {
    CoveredGun c;
    ASSERT_TRUE(c.ads.interstitialShown());
    c.g.back();
    EXPECT_FALSE(c.ads.interstitialShown());
    EXPECT_EQ(c.g.rt().scenes().activeBuildIndex(), 5);
    EXPECT_FALSE(c.g.rt().scenes().hasPendingLoad());
}

TEST(AdvertCover, TheCloseControlIsThereAtOnceAndBigEnough) {
    CoveredGun c;
    auto check = [&](const std::string& path) {
        eng::GameObject* close = c.g.find(path);
        ASSERT_NE(close, nullptr) << path;
        EXPECT_TRUE(close->activeInHierarchy()) << path;
        EXPECT_TRUE(close->getComponent<eng::Button>()->interactable) << path;
        eng::ScreenRect r = close->getComponent<eng::RectTransform>()->screenRect();
        EXPECT_GE(std::min(r.w, r.h), 64.0f) << path;
    };
    ASSERT_TRUE(c.ads.interstitialShown());
    check("HouseAds/Interstitial/Card/Close");
    c.closeWithItsButton();
    c.ads.showRewardedVideo({}, {});
    ASSERT_TRUE(c.ads.videoShown());
    check("HouseAds/Video/Frame/Close");

    // Nothing on an advert wears a button's face unless it is a button.
    c.g.find("HouseAds")->visit([&](eng::GameObject& o) {
        auto* image = o.getComponent<eng::Image>();
        if (image && image->sprite.rfind("btn_", 0) == 0) {
            EXPECT_NE(o.getComponent<eng::Button>(), nullptr) << o.name;
        }
    });
}

TEST(AdvertCover, AnAdvertWhosePicturesAreGoneCoversNothing) {
    CoveredGun c;
    ASSERT_TRUE(c.ads.fullScreenShown());
    c.g.rt().destroy(c.g.find("HouseAds"));
    c.g.frame();
    EXPECT_FALSE(c.ads.fullScreenShown());
    const double clock = c.g.rt().time().time();
    c.g.frames(2);
    EXPECT_GT(c.g.rt().time().time(), clock);
}
