/*
 * Checks what AdsScript does when a scene starts: placing the settings button and panel, resetting
 * shared flags, starting the ad service, and asking for a banner or an interstitial. Each test
 * launches the game as far as its first loading screen, where the GameManager exists, and then
 * enters a scene. Some run on through the game's own scenes to the menu; others swap in plain
 * scenes and set the static flags by hand to stand for what happened earlier in the run. The
 * harness's ad service records its calls in order, and the tests read counts and sequence from
 * that list.
 */
#include "ads/AdsScript.hpp"
#include "engine/Camera.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/PlainScenes.hpp"

using testing_support::GameHarness;
using testing_support::PlainScene;
using testing_support::TempDir;

namespace {

// Looked up on each call, because every test has a harness and runtime of its own.
GameManager* manager(GameHarness& g) { return GameManager::Instance(g.rt()); }
// Goes through the manager, so it is usable only once the first loading screen is up.
eng::GameObject* panel(GameHarness& g) { return manager(g)->setting_Popup->child(0); }

// The first loading screen of a launch: the manager exists, nothing is laid out yet.
void firstLoadingScreen(GameHarness& g) {
    g.launch();
    g.frame();
    ASSERT_NE(manager(g), nullptr);
}

// One build index with the layout expected after its start. A position equal to the one set
// beforehand means that the scene leaves that object where it was.
struct LayoutCase {
    int scene;
    bool button;
    eng::Vec2 music, sound; // panel children 0-1 and 2-3
    bool fourAndFive;       // panel children 4 and 5 shown (5 is the replay button)
    bool sixShown;          // child 6 after the start
    eng::Vec2 home;
};

// Before each scene start: children 4 and 5 shown, 6 and the replay button
// hidden, home at the origin, so "unchanged" and "shown" can be told apart.
class AdsLayout : public testing::TestWithParam<LayoutCase> {};

// Cases print as their names in gtest's output, not as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "scene " << c.scene; }

TEST_P(AdsLayout, PlacesTheSettingsButtonAndPanelForTheScene) {
    const LayoutCase& c = GetParam();
    GameHarness g;
    TempDir dir;
    testing_support::usePlainScenes(g, dir);
    firstLoadingScreen(g);
    // Set by hand because no menu runs here; while it is false a scene start only does its resets
    // and places nothing.
    AdsScript::is_Active = true; // the menu was visited
    GameManager* gm = manager(g);
    eng::GameObject* p = panel(g);
    ASSERT_GE(p->childCount(), 7u);
    // The same position as kUnmoved, which scene 0 expects to find again.
    for (std::size_t i = 0; i < 4; ++i) p->child(i)->localPosition = {1, 2, 0};
    p->child(4)->setActive(true);
    p->child(5)->setActive(true);
    p->child(6)->setActive(false);
    gm->home_btn->localPosition = {0, 0, 0};
    // Hidden beforehand only for scene 0, the one case that expects it hidden, so this test shows
    // that the state is kept. FirstMenuVisitLaysOutButStartsNoAdsWithoutPrivacy covers the change
    // from hidden to shown.
    gm->setting_Btn->setActive(c.scene != 0);
    // Set to true so that the check for false proves a reset.
    GameManager::is_Setting = true;

    g.startAt(c.scene);
    g.frame();

    EXPECT_FALSE(GameManager::is_Setting);
    EXPECT_EQ(gm->setting_Btn->activeSelf(), c.button);
    if (c.button) {
        EXPECT_EQ(gm->setting_Btn->localPosition.xy(), (eng::Vec2{60, -60}));
    }
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(p->child(i)->localPosition.xy(), i < 2 ? c.music : c.sound) << i;
    EXPECT_EQ(p->child(4)->activeSelf(), c.fourAndFive);
    // Scene 2 shows child 4 but not the replay button, so fourAndFive alone does not give the
    // expected state.
    EXPECT_EQ(gm->reply_Btn->activeSelf(), c.fourAndFive && c.scene != 2);
    EXPECT_EQ(p->child(6)->activeSelf(), c.sixShown);
    EXPECT_EQ(gm->home_btn->localPosition.xy(), c.home);

    // The canvas sits on the button's parent, and it must draw through the camera of the scene
    // just started.
    auto* canvas = gm->setting_Btn->parent()->getComponent<eng::Canvas>();
    EXPECT_EQ(canvas->renderMode, eng::Canvas::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera, g.rt().mainCamera());
}

// Must equal the position that the test gives children 0 to 3 before the start.
const eng::Vec2 kUnmoved{1, 2};

// Scenes 1 and 7 share one layout and 3 and 5 another; 2 differs from those last two in its home
// position and replay button. A home of 0, 0 means that it was not moved.
INSTANTIATE_TEST_SUITE_P(BuildIndices, AdsLayout,
                         testing::Values(LayoutCase{0, false, kUnmoved, kUnmoved, true, false, {0, 0}},
                                         LayoutCase{1, true, {60, -130}, {60, 18}, false, false, {0, 0}},
                                         LayoutCase{7, true, {60, -130}, {60, 18}, false, false, {0, 0}},
                                         LayoutCase{2, true, {10, 17}, {10, -130}, true, true, {190, -50}},
                                         LayoutCase{3, true, {10, 17}, {10, -130}, true, true, {155, 17}},
                                         LayoutCase{5, true, {10, 17}, {10, -130}, true, true, {155, 17}}),
                         [](const auto& test) { return "Scene" + std::to_string(test.param.scene); });

// PRIVACY is not stored here, so the menu is laid out and the ad service is left alone.
// Ads_Intialize staying true is the sign that the service has yet to be started.
TEST(AdsScript, FirstMenuVisitLaysOutButStartsNoAdsWithoutPrivacy) {
    GameHarness g;
    firstLoadingScreen(g);
    GameManager* gm = manager(g);
    EXPECT_FALSE(AdsScript::is_Active);
    EXPECT_FALSE(gm->setting_Btn->activeSelf()) << "the first loading screen places nothing";

    ASSERT_TRUE(g.runUntilScene(1));
    g.frame();
    EXPECT_TRUE(AdsScript::is_Active);
    EXPECT_TRUE(gm->setting_Btn->activeSelf());
    EXPECT_EQ(g.rt().log().count("Not initialize"), 1u);
    EXPECT_TRUE(GameManager::Ads_Intialize);
    // Both forms of the initialize call are listed, as either one would mean that the service was
    // started.
    for (const char* call : {"initialize(consent)", "initialize(no consent)", "showBanner", "showInterstitial"})
        EXPECT_EQ(g.ads().count(call), 0) << call;
    EXPECT_FALSE(g.logged("banner"));
    EXPECT_FALSE(g.logged("Ads"));
}

// A launch with PRIVACY already stored, and the initialize call expected for its ConsentSet. Only
// the value 1 counts as consent: a missing key and a 2 both lead to the call without it.
struct LaterLaunch {
    const char* name;
    int consentSet; // 0: absent
    const char* initCall;
};

void PrintTo(const LaterLaunch& c, std::ostream* os) { *os << c.name; }

class AdsLaterLaunch : public testing::TestWithParam<LaterLaunch> {};

TEST_P(AdsLaterLaunch, FirstMenuVisitStartsTheServiceAndShowsAdsInTheSameStep) {
    GameHarness g;
    // Stored before the launch, so it is in place at the first menu visit. It goes in as 2 and is
    // expected back as 1, which shows that the start wrote it.
    g.rt().settings().setInt("PRIVACY", 2);
    if (GetParam().consentSet) g.rt().settings().setInt("ConsentSet", GetParam().consentSet);
    firstLoadingScreen(g);
    ASSERT_TRUE(g.runUntilScene(1));
    g.frame();
    EXPECT_EQ(g.ads().count(GetParam().initCall), 1);
    EXPECT_FALSE(GameManager::Ads_Intialize);
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), 1);
    EXPECT_TRUE(g.logged("initialize"));
    // The menu has a banner and its own interstitial.
    EXPECT_EQ(g.ads().count("showBanner"), 1);
    EXPECT_TRUE(g.logged("banner"));
    EXPECT_TRUE(g.component<AdsScript>("Controller")->banner);
    EXPECT_GE(g.ads().count("showInterstitial"), 1);
    EXPECT_TRUE(g.logged("Ads"));
    // Gives the position of the first such call. A call that never came gives the length of the
    // list, which would satisfy a comparison as the later one, so the counts above have to hold
    // first.
    auto at = [&](const std::string& call) {
        return std::find(g.ads().calls.begin(), g.ads().calls.end(), call) - g.ads().calls.begin();
    };
    EXPECT_LT(at(GetParam().initCall), at("showBanner"));
    EXPECT_LT(at("showBanner"), at("showInterstitial"));
}

INSTANTIATE_TEST_SUITE_P(Consent, AdsLaterLaunch,
                         testing::Values(LaterLaunch{"Accepted", 1, "initialize(consent)"},
                                         LaterLaunch{"NotAccepted", 0, "initialize(no consent)"},
                                         LaterLaunch{"OtherValue", 2, "initialize(no consent)"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The loading screen shows the banner itself, so it hides it when its bar is
// full and a level without a banner starts clear of the strip.
TEST(AdsScript, MenuBannerIsGoneWhenALevelStarts) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    firstLoadingScreen(g);
    ASSERT_TRUE(g.runUntilScene(1));
    g.frame();
    ASSERT_EQ(g.ads().count("showBanner"), 1);
    // Scene 0 is the loading screen, and sceneIndex tells it where to go next.
    LoadingScene::sceneIndex = 3;
    g.rt().scenes().loadScene(0);
    ASSERT_TRUE(g.runUntilScene(3));
    g.frame();
    // The menu's banner is the first of the two shown and the loading screen's the second; the
    // last call of all must be the one that hides it.
    EXPECT_EQ(g.ads().calls.back(), "hideBanner");
    EXPECT_EQ(g.ads().count("showBanner"), 2);
}

TEST(AdsScript, OfflineMenuStillLaysOutButRequestsNothing) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    g.setOnline(false);
    firstLoadingScreen(g);
    ASSERT_TRUE(g.runUntilScene(1));
    g.frame();
    // The layout does not depend on the connection; only the ad calls do.
    EXPECT_TRUE(manager(g)->setting_Btn->activeSelf());
    EXPECT_TRUE(g.ads().calls.empty());
    // Still true, so the service counts as not started. Neither log message appears either: it was
    // not started, nor turned down for want of PRIVACY.
    EXPECT_TRUE(GameManager::Ads_Intialize);
    EXPECT_FALSE(g.logged("initialize"));
    EXPECT_FALSE(g.logged("Not initialize"));
}

// isAds goes into AdsScript::is_Ads and adsId into the scene's data. The scene entered is 3 in
// every case, so an adsId of 4 belongs to another scene.
struct InterstitialCase {
    const char* name;
    bool isAds;
    int adsId;
    bool shown;
};

void PrintTo(const InterstitialCase& c, std::ostream* os) { *os << c.name; }

class AdsInterstitial : public testing::TestWithParam<InterstitialCase> {};

TEST_P(AdsInterstitial, ShowsOnlyAtItsOwnSceneAndNotAfterHomeOrReplay) {
    const InterstitialCase& c = GetParam();
    GameHarness g;
    TempDir dir;
    testing_support::usePlainScenes(g, dir, {{3, PlainScene{true, c.adsId}}});
    firstLoadingScreen(g);
    AdsScript::is_Active = true;
    // The plain scenes skip the menu visit that would start the service, so its result is set
    // here.
    GameManager::Ads_Intialize = false; // started earlier in this run
    AdsScript::is_Ads = c.isAds;
    g.startAt(3);
    g.frame();
    // The banner is expected in all three cases, which shows that is_Ads and the id hold back the
    // interstitial alone.
    EXPECT_EQ(g.ads().count("showBanner"), 1);
    EXPECT_EQ(g.ads().count("showInterstitial"), c.shown ? 1 : 0);
    EXPECT_EQ(g.logged("Ads"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsInterstitial,
                         testing::Values(InterstitialCase{"OwnScene", false, 3, true},
                                         InterstitialCase{"AfterHomeOrReplay", true, 3, false},
                                         InterstitialCase{"OtherScene", false, 4, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The same scene data as the OwnScene case above, but Ads_Intialize is not cleared, and that alone
// must hold back both the banner and the interstitial.
TEST(AdsScript, NoAdsBeforeTheServiceStarted) {
    GameHarness g;
    TempDir dir;
    testing_support::usePlainScenes(g, dir, {{3, PlainScene{true, 3}}});
    firstLoadingScreen(g);
    AdsScript::is_Active = true;
    g.startAt(3);
    g.frame();
    EXPECT_TRUE(g.ads().calls.empty());
    EXPECT_FALSE(g.component<AdsScript>("Controller")->banner);
}

TEST(AdsScript, EverySceneStartResetsFlagsAndSetsUpInput) {
    GameHarness g;
    TempDir dir;
    testing_support::usePlainScenes(g, dir);
    firstLoadingScreen(g);
    // Each value is set to the opposite of what the scene start should leave, so that the checks
    // below cannot pass by chance.
    GameController::Counter = 5;
    GameController::stop = true;
    GameManager::is_Setting = true;
    g.rt().input().multiTouchEnabled = true;
    g.startAt(4); // is_Active still false: only the resets happen
    EXPECT_FALSE(g.rt().input().multiTouchEnabled) << "turned off when the component wakes";
    // Read before the next frame, like the check above, while the counters and flags below are
    // read after it.
    EXPECT_FLOAT_EQ(g.rt().mainCamera()->aspect, 1.7708334f);
    g.frame();
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_FALSE(GameController::stop);
    EXPECT_FALSE(GameManager::is_Setting);
    // With is_Active false the layout is skipped, so the button stays as hidden as it was.
    EXPECT_FALSE(manager(g)->setting_Btn->activeSelf());
}

TEST(AdsScript, SettingsCanvasFollowsTheCameraOfEachScene) {
    GameHarness g;
    TempDir dir;
    testing_support::usePlainScenes(g, dir);
    firstLoadingScreen(g);
    AdsScript::is_Active = true;
    // Fetched once for all the scenes below, as the canvas belongs to the manager's objects and
    // not to a scene.
    auto* canvas = manager(g)->setting_Btn->parent()->getComponent<eng::Canvas>();
    g.startAt(3);
    g.frame();
    // The button stays shown from scene to scene, so each first frame hit-tests its canvas.
    for (int scene : {4, 2, 3, 5}) {
        g.rt().scenes().loadScene(scene);
        g.frame(); // the old scene ends here; the next frame hit-tests the canvas before the new start
        // Between two scenes the canvas may have no camera or the new one. A pointer to the old
        // scene's camera would be left dangling, and the next hit-test would use it.
        EXPECT_TRUE(canvas->worldCamera == nullptr || canvas->worldCamera == g.rt().mainCamera());
        // The click lands only if the canvas is hit-tested correctly, so the popup opening proves
        // more than the pointer comparison does.
        g.click("GameManager/SettingsCanvas/SettingBtn");
        EXPECT_EQ(canvas->worldCamera, g.rt().mainCamera());
        EXPECT_TRUE(manager(g)->setting_Popup->activeSelf());
        // Without this the popup could still be open from this round when the next one checks it.
        manager(g)->Cross();
    }
}

} // namespace
