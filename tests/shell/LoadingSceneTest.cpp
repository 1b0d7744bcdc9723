/*
 * Steps the loading screen, scene 0, frame by frame: its bar grows with game time, and when it is
 * full the scene named by LoadingScene::sceneIndex is loaded. Several tests set the bar's width by
 * hand to skip the wait, while others vary the destination, the stored consent or the network. The
 * destination, the advert flag and the mark that the manager exists are statics that outlive a
 * scene, so a test sets them after building its harness and before the frame that reads them. The
 * last test checks that one reset restores them all.
 */
#include "ads/AdsScript.hpp"
#include "engine/Sprite.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"
#include "game/Statics.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

namespace {

eng::SpriteRenderer* bar(GameHarness& g) { return g.component<eng::SpriteRenderer>("LoadingBg/Bar"); }

// Counts by component instead of by name, so a second manager is found wherever it hangs.
int managers(GameHarness& g) {
    int n = 0;
    g.rt().forEachObject([&](eng::GameObject& o) { n += o.getComponent<GameManager>() != nullptr; });
    return n;
}

} // namespace

TEST(LoadingScene, FirstLaunchFillsTheBarThenOpensTheMenu) {
    GameHarness g;
    g.launch();
    ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    g.frame();
    EXPECT_TRUE(g.find("LoadingBg")->activeSelf());
    EXPECT_TRUE(g.find("Canvas/NumText")->activeSelf());
    EXPECT_FALSE(g.find("Canvas/AdsText")->activeSelf());
    EXPECT_FLOAT_EQ(bar(g)->size.y, 0.42f);

    // 1.3 units a second from 0.1: full after about 3.6 s of game time.
    int frames = 1;
    while (g.rt().scenes().activeBuildIndex() == 0 && frames < 1000) g.frame(), ++frames;
    // (4.79 - 0.1) / 1.3 is about 3.61 s, or some 216 frames; the tolerance of 0.05 s allows three
    // frames either way. The limit of 1000 in the loop ends the test if the bar gets stuck.
    EXPECT_NEAR(frames / 60.0, (4.79 - 0.1) / 1.3, 0.05);
    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 1}));
    EXPECT_EQ(managers(g), 1);
}

TEST(LoadingScene, FullBarLoadsOnTheFirstFrame) {
    GameHarness g;
    g.launch();
    // Wider than the full 4.79, so the first frame already finds the bar full.
    bar(g)->size = {6.0f, 1.0f};
    g.frame();
    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 1}));
}

TEST(LoadingScene, FullBarIsClampedAndABadDestinationKeepsTheGameHere) {
    GameHarness g;
    g.launch();
    bar(g)->size = {6.0f, 1.0f};
    LoadingScene::sceneIndex = 42; // no such scene: the load is refused and logged
    g.frame();
    ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    // The bar is cut back to its full width and normal height even though the load is refused.
    EXPECT_EQ(bar(g)->size, (eng::Vec2{4.79f, 0.42f}));
    ASSERT_FALSE(g.rt().log().lines().empty());
    EXPECT_EQ(g.rt().log().lines().back().level, eng::LogLevel::Error);
    EXPECT_NE(g.rt().log().lines().back().text.find("no scene with build index 42"), std::string::npos);
    g.frames(5); // and nothing more happens: the bar is done
    // Still a single line after five more frames: a refused load isn't tried again each frame.
    EXPECT_EQ(g.rt().log().lines().size(), 1u);
}

TEST(LoadingScene, ReplayPressedOnTheLoadingScreenEndsInTheMenuNotALoop) {
    GameHarness g;
    g.launch();
    g.frame();
    LoadingScene::sceneIndex = 9;
    GameManager::Instance(g.rt())->SceneLoad(false); // replay here: the destination becomes 0
    ASSERT_EQ(LoadingScene::sceneIndex, 0);
    ASSERT_TRUE(g.runUntilScene(1, 1000));
    // The loading scene is entered a second time by the replay, then the menu follows. Taken
    // literally, a destination of 0 would make the loading scene load itself for ever.
    EXPECT_EQ(g.rt().scenes().entered(), (std::vector<int>{0, 0, 1}));
}

TEST(LoadingScene, StoppedTimeNeverFillsTheBar) {
    GameHarness g;
    g.launch();
    g.rt().time().timeScale = 0;
    // 600 frames are well over twice what the bar needs at normal speed, yet it must keep its
    // starting width of 0.1.
    g.frames(600);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_FLOAT_EQ(bar(g)->size.x, 0.1f);
}

struct PrivacyCase {
    const char* name;
    int stored; // 0: absent
    bool bannerLoad;
    int after; // 0: absent
};

// Cases print as their names in gtest's output, not as raw bytes.
static void PrintTo(const PrivacyCase& c, std::ostream* os) { *os << c.name; }

class LoadingPrivacy : public testing::TestWithParam<PrivacyCase> {};

// A stored 1 asks for the banner and becomes 2, so the next launch doesn't ask again. A stored 2
// stays as it is, and an absent key isn't created.
TEST_P(LoadingPrivacy, BannerLoadOnlyWhenConsentIsFresh) {
    const PrivacyCase& c = GetParam();
    GameHarness g;
    // For 0 nothing is written, because a stored 0 would still count as a present key in the
    // hasKey check below.
    if (c.stored) g.rt().settings().setInt("PRIVACY", c.stored);
    g.launch();
    g.frame();
    EXPECT_EQ(g.ads().count("loadBanner"), c.bannerLoad ? 1 : 0);
    EXPECT_EQ(g.logged("Load"), c.bannerLoad);
    EXPECT_EQ(g.rt().settings().hasKey("PRIVACY"), c.after != 0);
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), c.after);
}

INSTANTIATE_TEST_SUITE_P(States, LoadingPrivacy,
                         testing::Values(PrivacyCase{"consented", 1, true, 2}, PrivacyCase{"requested", 2, false, 2},
                                         PrivacyCase{"absent", 0, false, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LoadingScene, AdvertCaptionWaitsForANetwork) {
    GameHarness g;
    GameManager::showAds = true;
    g.setOnline(false);
    g.launch();
    g.frame();
    EXPECT_TRUE(g.find("Canvas/NumText")->activeSelf());
    EXPECT_FALSE(g.find("Canvas/AdsText")->activeSelf());
    // The flag is kept while offline, since the caption it asks for hasn't been shown yet.
    EXPECT_TRUE(GameManager::showAds);

    ASSERT_TRUE(g.runUntilScene(1));
    g.setOnline(true);
    LoadingScene::sceneIndex = 1;
    g.rt().scenes().loadScene(0);
    // After this frame the loading scene is active again; its captions are checked one frame
    // later.
    g.frame();
    ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    g.frame();
    EXPECT_FALSE(g.find("Canvas/NumText")->activeSelf());
    EXPECT_TRUE(g.find("Canvas/AdsText")->activeSelf());
    // Showing the caption uses up the flag, so the next visit has the plain number text unless
    // someone sets it again.
    EXPECT_FALSE(GameManager::showAds);
}

TEST(LoadingScene, GameManagerIsCreatedOnceOverManyVisits) {
    GameHarness g;
    g.launch();
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_TRUE(g.runUntilScene(1));
        g.rt().scenes().loadScene(0);
        // Brings scene 0 back before the next turn waits for scene 1; otherwise that wait could
        // end at once in the old menu.
        g.frame();
    }
    EXPECT_EQ(managers(g), 1);
    EXPECT_TRUE(LoadingScene::is_Create);
    EXPECT_NE(GameManager::Instance(g.rt()), nullptr);
}

TEST(LoadingScene, HidesTheBannerItShowedWhenFull) {
    GameHarness g;
    g.launch();
    g.component<AdsScript>("Controller")->banner = true;
    // Exactly the full width, which already counts as full.
    bar(g)->size = {4.79f, 0.42f};
    g.frame();
    EXPECT_EQ(g.ads().count("hideBanner"), 1);
}

TEST(Statics, StartValuesAndOneResetPutsEveryFlagBack) {
    auto expectStartValues = [] {
        EXPECT_EQ(GameController::Counter, 0);
        EXPECT_FALSE(GameController::stop);
        EXPECT_FALSE(GameController::isRate_US);
        EXPECT_FALSE(GameManager::showAds);
        EXPECT_TRUE(GameManager::Ads_Intialize);
        EXPECT_FALSE(GameManager::is_Setting);
        EXPECT_FALSE(AdsScript::is_Active);
        EXPECT_FALSE(AdsScript::is_Ads);
        EXPECT_EQ(LoadingScene::sceneIndex, 1);
        EXPECT_FALSE(LoadingScene::is_Create);
        EXPECT_EQ(SelectionScript::scene_Id, 0);
    };
    game::resetStatics();
    expectStartValues();
    // Every value set here differs from its start value, for a flag left equal would pass even if
    // the reset missed it. Ads_Intialize starts as true and so goes to false. A new static belongs
    // both here and in expectStartValues.
    GameController::Counter = 5;
    GameController::stop = GameController::isRate_US = true;
    GameManager::showAds = GameManager::is_Setting = true;
    GameManager::Ads_Intialize = false;
    AdsScript::is_Active = AdsScript::is_Ads = true;
    LoadingScene::sceneIndex = 7;
    LoadingScene::is_Create = true;
    SelectionScript::scene_Id = 9;
    game::resetStatics();
    expectStartValues();
}
