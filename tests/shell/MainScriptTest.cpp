/*
 * Plays through the menu scene with clicks, the back key and passing frames, then reads the
 * results from the harness's records of sounds, opened addresses, quit requests and advert calls,
 * and from the settings and the log. Tests enter by openMenu(), and those that need the items at
 * rest call finishSlides() next. A stored PRIVACY of 2 keeps the consent panel away, so tests
 * about other things write it before openMenu(). Statics of the shell and advert classes carry
 * state from one scene to the next, and some tests set them by hand to imitate an earlier step.
 */
#include "ads/AdsScript.hpp"
#include "engine/Particles.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/MainScript.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

const char* kConsent = "PanelCanvas/StartPrivacy";
const char* kPolicy = "PanelCanvas/PrivacyPolicy";
const char* kExit = "ExitCanvas/ExitPanel";
constexpr int kFramesPerSlide = 36; // 0.6 s

// Through the loading screen into the menu, as a launch does. The menu's own
// flows are checked here with the grown-ups' gate off (GrownUpGateTest has it on).
void openMenu(GameHarness& g) {
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    // Done before the menu's first frame, so no click in these tests has to pass the gate.
    testing_support::switchGateOff(g);
    g.frame(); // the menu starts
}

// The six slides take 3.6 s; a little more and every item rests.
void finishSlides(GameHarness& g) { g.frames(6 * kFramesPerSlide + 6); }

// Asks for activeInHierarchy, so a panel also counts as hidden when one of its parents is off. The
// path must name an existing object, because the result of find() is used directly.
bool showing(GameHarness& g, const char* path) { return g.find(path)->activeInHierarchy(); }

eng::Canvas* exitCanvas(GameHarness& g) { return g.component<eng::Canvas>("ExitCanvas"); }

// One-shot clips on the manager's button channel, in order.
std::vector<std::string> clicks(GameHarness& g) {
    // Collected from the whole run, so tests compare the size before and after a press, or look at
    // the last entry only.
    std::vector<std::string> out;
    for (const auto& e : g.audio().events)
        if (e.source == "OtherSound" && e.action == "oneShot") out.push_back(e.clip);
    return out;
}

MainScript* menu(GameHarness& g) { return g.component<MainScript>("Controller"); }

} // namespace

TEST(MainScript, FirstLaunchAsksForConsentAndTheBackKeyWaitsForEveryPanel) {
    GameHarness g;
    openMenu(g);
    ASSERT_TRUE(showing(g, kConsent));
    // With the consent panel up the back key must do nothing. The same is checked below for the
    // policy panel and the settings popup, before the one press that may open the exit prompt.
    g.back();
    EXPECT_FALSE(showing(g, kExit));

    g.click("PanelCanvas/StartPrivacy/Card/OkButton");
    EXPECT_FALSE(showing(g, kConsent));
    finishSlides(g);

    g.click("MenuCanvas/Privacy");
    ASSERT_TRUE(showing(g, kPolicy));
    g.back();
    EXPECT_FALSE(showing(g, kExit));
    g.click("PanelCanvas/PrivacyPolicy/Card/OkButton");
    EXPECT_FALSE(showing(g, kPolicy));

    // The flag alone stands for the open popup here; the popup itself isn't opened.
    GameManager::is_Setting = true; // the settings popup is open
    g.back();
    EXPECT_FALSE(showing(g, kExit));
    GameManager::is_Setting = false;

    std::size_t before = clicks(g).size();
    g.back();
    EXPECT_TRUE(showing(g, kExit));
    // The canvas moves to the Top layer while the prompt is open and returns to Mold when it is
    // declined, so both layers have to be checked.
    EXPECT_EQ(exitCanvas(g)->sortingLayer, eng::SortingLayer::Top);
    ASSERT_EQ(clicks(g).size(), before + 1);
    // The exit prompt opens with btn_3, while the menu's other buttons play btn_4.
    EXPECT_EQ(clicks(g).back(), "btn_3");

    g.click("ExitCanvas/ExitPanel/Card/No");
    EXPECT_FALSE(showing(g, kExit));
    EXPECT_EQ(exitCanvas(g)->sortingLayer, eng::SortingLayer::Mold);
    EXPECT_EQ(g.app().quitRequests, 0);
}

TEST(MainScript, ThePrivacyPageFromTheConsentPanelCountsBeforeOk) {
    GameHarness g;
    openMenu(g);
    g.click("PanelCanvas/StartPrivacy/Card/PolicyButton");
    EXPECT_EQ(g.app().urls, (std::vector<std::string>{"https://recycle-workshop.example/privacy"}));
    // Opening the page already stores PRIVACY as 1, but ConsentSet and the start of the adverts
    // wait for OK.
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), 1);
    EXPECT_FALSE(g.rt().settings().hasKey("ConsentSet"));
    EXPECT_TRUE(showing(g, kConsent)); // stays until OK
    EXPECT_FALSE(g.ads().initialized);

    g.click("PanelCanvas/StartPrivacy/Card/OkButton");
    EXPECT_EQ(g.rt().settings().getInt("ConsentSet"), 1);
    EXPECT_TRUE(g.ads().initialized);
    EXPECT_TRUE(g.ads().consent);
    EXPECT_TRUE(g.logged("initialize"));
    // This flag starts as true and is cleared once the adverts have been initialized.
    EXPECT_FALSE(GameManager::Ads_Intialize);
}

TEST(MainScript, ASecondOkOnlyHidesThePanel) {
    GameHarness g;
    openMenu(g);
    g.click("PanelCanvas/StartPrivacy/Card/OkButton");
    // The panel is brought back by hand and PRIVACY removed. If the second OK went through the
    // accepting steps again, the key would reappear and the initialize count would rise to 2.
    g.find(kConsent)->setActive(true);
    g.rt().settings().deleteKey("PRIVACY");
    g.click("PanelCanvas/StartPrivacy/Card/OkButton");
    EXPECT_FALSE(showing(g, kConsent));
    EXPECT_EQ(g.ads().count("initialize(consent)"), 1);
    EXPECT_EQ(g.rt().log().count("initialize"), 1u);
    EXPECT_FALSE(g.rt().settings().hasKey("PRIVACY"));
}

// Leaving before accepting: by closing the window, or through the exit prompt.
class LeavingBeforeConsent : public testing::TestWithParam<bool> {};

// Both ways of leaving must store 2. On the next launch that value hides the consent panel and
// starts the adverts with consent false, and ConsentSet stays absent because nobody pressed OK.
TEST_P(LeavingBeforeConsent, StoresTwoAndTheNextLaunchStartsAdsWithoutConsent) {
    TempDir dir;
    const bool throughExitPanel = GetParam();
    {
        // The first run ends with this block, so the second harness finds the finished settings
        // file. TempDir is declared outside and keeps the file between them.
        GameHarness g(dir.file("settings.json"));
        openMenu(g);
        ASSERT_TRUE(showing(g, kConsent));
        if (throughExitPanel) {
            g.find(kConsent)->setActive(false); // the prompt is reached only past the panel
            g.back();
            g.click("ExitCanvas/ExitPanel/Card/Yes");
            EXPECT_EQ(g.app().quitRequests, 1);
        } else {
            g.rt().notifyQuit(); // the window backend does this when the window closes
            EXPECT_TRUE(g.logged("Exit"));
        }
        EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), 2);
    }
    // A new harness on the same file plays the part of the next launch.
    GameHarness g(dir.file("settings.json"));
    openMenu(g);
    g.frame();
    EXPECT_FALSE(showing(g, kConsent));
    EXPECT_TRUE(g.ads().initialized);
    EXPECT_FALSE(g.ads().consent);
    EXPECT_FALSE(g.rt().settings().hasKey("ConsentSet"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingBeforeConsent, testing::Values(false, true),
                         [](const auto& test) { return test.param ? "ExitPanel" : "WindowClosed"; });

TEST(MainScript, ItemsSlideInTurnAndHoldWhileTimeIsStopped) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    MainScript* m = menu(g);
    ASSERT_EQ(m->Items.size(), 6u);
    // The hand is the second child of the third item and stays hidden until that item arrives.
    eng::GameObject* hand = m->Items[2]->child(1);
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->activeSelf());

    g.frames(kFramesPerSlide / 2); // item 0 halfway, item 1 not started
    // These are copies, so they still hold the old positions after the stopped frames.
    eng::Vec3 first = m->Items[0]->localPosition, second = m->Items[1]->localPosition;
    EXPECT_NE(first, eng::Vec3(m->Pos[0]));
    // With the time scale at 0 the frames go on but the slides may not. The positions are compared
    // for exact equality, so even a tiny drift would fail.
    g.rt().time().timeScale = 0;
    g.frames(300);
    EXPECT_EQ(m->Items[0]->localPosition, first);
    EXPECT_EQ(m->Items[1]->localPosition, second);
    g.rt().time().timeScale = 1;

    // Counted with the 18 frames before the stop, this makes 112 frames of running time. Item 2
    // arrives after 3 * 36 = 108, so it is at rest, while item 3 has barely begun.
    g.frames(kFramesPerSlide / 2 + 2 * kFramesPerSlide + 4); // item 2 just arrived
    // Exact equality again: a slide has to end on its target and not merely near it.
    EXPECT_EQ(m->Items[2]->localPosition, eng::Vec3(m->Pos[2]));
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_NE(m->Items[3]->localPosition, eng::Vec3(m->Pos[3]));
    finishSlides(g);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m->Items[i]->localPosition, eng::Vec3(m->Pos[i])) << "item " << i;
}

struct InterstitialCase {
    const char* name;
    bool homeReturn;
    bool online;
    bool expected;
};

// Cases print as their names in gtest's output, not as raw bytes.
static void PrintTo(const InterstitialCase& c, std::ostream* os) { *os << c.name; }

class MenuInterstitial : public testing::TestWithParam<InterstitialCase> {};

// The interstitial needs three things: finished slides, a return by the home button, and a
// network. Each case that expects none lacks one of the last two, and the check before the slides
// end covers the first.
TEST_P(MenuInterstitial, OnlyAfterTheSlidesOfAHomeButtonReturn) {
    const InterstitialCase& c = GetParam();
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    if (c.homeReturn) {
        // What the manager's home button leaves behind.
        AdsScript::is_Ads = true;
        LoadingScene::sceneIndex = 1;
        g.rt().scenes().loadScene(0);
        // Leaves the menu for the loading scene, so that the wait below is for a new visit and not
        // the one already open.
        g.frame();
        ASSERT_TRUE(g.runUntilScene(1));
    }
    g.setOnline(c.online);
    // Only the difference matters, so calls made before this point don't disturb the result.
    int before = g.ads().count("showInterstitial");
    // 6 * 36 - 8 = 208 frames stop just short of the last item's arrival at 216. The 20 frames
    // after it pass that point, so the advert must fall in between.
    g.frames(6 * kFramesPerSlide - 8);
    EXPECT_EQ(g.ads().count("showInterstitial"), before);
    EXPECT_FALSE(g.logged("ok"));
    g.frames(20);
    EXPECT_EQ(g.ads().count("showInterstitial"), before + (c.expected ? 1 : 0));
    EXPECT_EQ(g.logged("ok"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Visits, MenuInterstitial,
                         testing::Values(InterstitialCase{"afterLaunch", false, true, false},
                                         InterstitialCase{"homeReturn", true, true, true},
                                         InterstitialCase{"homeReturnOffline", true, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MainScript, PlayLeavesThroughTheLoadingScreenWithTheAdvertCaption) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    // Set as after a home return, so the check below can show that Play clears it.
    AdsScript::is_Ads = true;
    finishSlides(g);
    // Read before the click, because the click leaves the menu and the button goes with it.
    eng::Vec3 at = eng::worldPositionOf(*g.find("MenuCanvas/Play"));
    g.click("MenuCanvas/Play");
    EXPECT_EQ(LoadingScene::sceneIndex, 2);
    EXPECT_FALSE(AdsScript::is_Ads);
    EXPECT_TRUE(GameManager::showAds);
    // Play doesn't open scene 2 directly: it stores 2 as the destination and goes to the loading
    // scene, which then leads there.
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(clicks(g).back(), "btn_4");
    // The burst hangs under the manager, which is kept across scenes, so it can still be found
    // after the menu is gone.
    eng::GameObject* burst = g.find("GameManager/Effects/01ConfettiPop");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->position().x, at.x, 1e-3);
    EXPECT_NEAR(burst->position().y, at.y, 1e-3);
    ASSERT_TRUE(g.runUntilScene(2));
}

TEST(MainScript, LinksOpenTheStoreAndTheStudioPage) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    finishSlides(g);
    g.click("MenuCanvas/RateUs");
    g.click("MenuCanvas/WebPage");
    // The whole list is compared, which fixes the order of the two addresses and rules out a
    // third.
    EXPECT_EQ(g.app().urls, (std::vector<std::string>{"market://details?id=org.recycleworkshop.game",
                                                      "https://recycle-workshop.example/"}));
    EXPECT_EQ(clicks(g), (std::vector<std::string>{"btn_4", "btn_4"}));
}

TEST(MainScript, AMalformedApplicationIdOpensNothing) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    finishSlides(g);
    // An id with an extra query part must be refused as a whole and reported, not shortened to its
    // valid beginning.
    menu(g)->rateUsLink = "org.recycleworkshop.game&referrer=x";
    g.click("MenuCanvas/RateUs");
    EXPECT_TRUE(g.app().urls.empty());
    ASSERT_FALSE(g.rt().log().lines().empty());
    const eng::LogLine& line = g.rt().log().lines().back();
    EXPECT_EQ(line.level, eng::LogLevel::Error);
    EXPECT_NE(line.text.find("'org.recycleworkshop.game&referrer=x' is not an application id"), std::string::npos)
        << line.text;
}

struct ClickCase {
    const char* name;
    const char* button;
    const char* panel; // shown before the press; nullptr for none
    bool consent;      // first launch: the consent panel is up
    // Index into the bursts array of the test below: 0 is the click sparkle, 1 the confetti.
    int effect;
};

static void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class MenuClick : public testing::TestWithParam<ClickCase> {};

// Each button's click: btn_Sound 4 and its own burst, at the button.
TEST_P(MenuClick, PlaysItsSoundAndEffectAtTheButton) {
    const ClickCase& c = GetParam();
    GameHarness g;
    // In the consent cases PRIVACY stays absent, so the panel that holds the button comes up by
    // itself.
    if (!c.consent) g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    finishSlides(g);
    // The panel is switched on directly, for opening it by its menu button would add a sound and a
    // burst of its own.
    if (c.panel) g.find(c.panel)->setActive(true);
    // Taken before the press, since some of these buttons hide their own panel.
    eng::Vec3 at = eng::worldPositionOf(*g.find(c.button));
    std::size_t before = clicks(g).size();
    g.click(c.button);
    ASSERT_EQ(clicks(g).size(), before + 1);
    EXPECT_EQ(clicks(g).back(), "btn_4");
    const char* bursts[] = {"GameManager/Effects/00ClickSparkle", "GameManager/Effects/01ConfettiPop"};
    for (int i = 0; i < 2; ++i) {
        auto* effect = g.component<eng::ParticleSystem>(bursts[i]);
        ASSERT_NE(effect, nullptr);
        // Checks both effects, so a button that sets off the wrong burst, or both at once, fails.
        EXPECT_EQ(effect->isPlaying(), i == c.effect) << bursts[i];
    }
    eng::Vec3 burst = g.find(bursts[c.effect])->position();
    EXPECT_NEAR(burst.x, at.x, 1e-3);
    EXPECT_NEAR(burst.y, at.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuClick,
    testing::Values(ClickCase{"OkButton", "PanelCanvas/PrivacyPolicy/Card/OkButton", kPolicy, false, 0},
                    ClickCase{"RateUsStore", "MenuCanvas/RateUs", nullptr, false, 0},
                    ClickCase{"RateUsWeb", "MenuCanvas/WebPage", nullptr, false, 0},
                    ClickCase{"PrivacyPanel", "MenuCanvas/Privacy", nullptr, false, 1},
                    ClickCase{"PrivacyPage", "PanelCanvas/StartPrivacy/Card/PolicyButton", nullptr, true, 1},
                    ClickCase{"PrivacyOk", "PanelCanvas/StartPrivacy/Card/OkButton", nullptr, true, 1},
                    ClickCase{"ExitNo", "ExitCanvas/ExitPanel/Card/No", kExit, false, 1},
                    ClickCase{"ExitYes", "ExitCanvas/ExitPanel/Card/Yes", kExit, false, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MainScript, TheExitItemOpensThePromptAndQuitsNothing) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    openMenu(g);
    finishSlides(g);
    // The item only opens the prompt, with the same layer and sound as the back key. A quit
    // request comes from the prompt's Yes button.
    g.click("MenuCanvas/Exit");
    EXPECT_TRUE(showing(g, kExit));
    EXPECT_EQ(exitCanvas(g)->sortingLayer, eng::SortingLayer::Top);
    EXPECT_EQ(clicks(g).back(), "btn_3");
    EXPECT_EQ(g.app().quitRequests, 0);
}
