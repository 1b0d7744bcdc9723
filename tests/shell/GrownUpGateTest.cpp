// The grown-ups' gate before every way out of the game: the menu's links, the
// consent and privacy panels' page, the exit prompt's Yes and the rate-us
// prompt's Rate; and config.json's switch that takes it away.
#include "ads/RateUsScript.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/MainScript.hpp"
#include "engine/Particles.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <array>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

constexpr int kSlideFrames = 6 * 36 + 6;

struct Way {
    const char* name;
    const char* before; // a panel shown first, or nullptr
    const char* button;
    bool consent;    // first launch: the consent panel is up
    const char* url; // what opens once answered; nullptr for quitting
    int privacy;     // "PRIVACY" after a right answer (-1: not looked at)
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

const Way kWays[] = {
    {"RateUs", nullptr, "MenuCanvas/RateUs", false, "market://details?id=org.recycleworkshop.game", -1},
    {"WebPage", nullptr, "MenuCanvas/WebPage", false, "https://recycle-workshop.example/", -1},
    {"PrivacyPanelPage", "PanelCanvas/PrivacyPolicy", "PanelCanvas/PrivacyPolicy/Card/ReadOnline", false,
     "https://recycle-workshop.example/privacy", 1},
    {"ConsentPanelPage", nullptr, "PanelCanvas/StartPrivacy/Card/PolicyButton", true,
     "https://recycle-workshop.example/privacy", 1},
    {"ExitYes", "ExitCanvas/ExitPanel", "ExitCanvas/ExitPanel/Card/Yes", false, nullptr, 2},
};

void openMenu(GameHarness& g, bool consent) {
    if (!consent) g.rt().settings().setInt("PRIVACY", 2);
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(kSlideFrames);
}

bool leftTheGame(GameHarness& g) { return !g.app().urls.empty() || g.app().quitRequests > 0; }

class GateWay : public testing::TestWithParam<Way> {};

} // namespace

TEST_P(GateWay, NothingLeavesUntilAGrownUpTapsTheNumbersAsked) {
    const Way w = GetParam();
    GameHarness g;
    openMenu(g, w.consent);
    auto press = [&] {
        if (w.before) g.find(w.before)->setActive(true);
        g.click(w.button);
    };
    const int privacyBefore = g.rt().settings().getInt("PRIVACY");

    // Closed with its button: nothing happened, and the panel under it is still there.
    press();
    ASSERT_TRUE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    g.click(testing_support::kGatePath + "/Card/Close");
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    if (w.before) {
        EXPECT_TRUE(g.find(w.before)->activeInHierarchy());
    }

    // A wrong number closes it too; so does the back key.
    press();
    EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
    EXPECT_FALSE(testing_support::gateOpen(g));
    press();
    g.back();
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_FALSE(leftTheGame(g));
    EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), privacyBefore);

    // The right number lets the action go on, once.
    press();
    ASSERT_TRUE(testing_support::answerGate(g));
    EXPECT_FALSE(testing_support::gateOpen(g));
    if (w.url) {
        EXPECT_EQ(g.app().urls, (std::vector<std::string>{w.url}));
        EXPECT_EQ(g.app().quitRequests, 0);
    } else {
        EXPECT_EQ(g.app().quitRequests, 1);
        EXPECT_TRUE(g.app().urls.empty());
    }
    if (w.privacy >= 0) {
        EXPECT_EQ(g.rt().settings().getInt("PRIVACY"), w.privacy);
    }
    g.frames(3);
    EXPECT_EQ(g.app().urls.size(), w.url ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Menu, GateWay, testing::ValuesIn(kWays), [](const auto& i) { return i.param.name; });

TEST(GrownUpGate, AsksFourNewNumbersInWordsAndCoversTheMenu) {
    GameHarness g;
    openMenu(g, false);
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    ASSERT_NE(gate, nullptr);
    const char* words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::set<std::array<int, GrownUpGate::kAsked>> asked;
    for (int i = 0; i < 40; ++i) {
        g.click("MenuCanvas/WebPage");
        ASSERT_TRUE(gate->isOpen());
        const std::array<int, GrownUpGate::kAsked> n = gate->asked();
        for (int k : n) {
            ASSERT_GE(k, 0);
            ASSERT_LE(k, 9);
        }
        EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), n.size()) << "four different numbers";
        EXPECT_EQ(gate->question->text, std::string("Ask a grown-up: tap ") + words[n[0]] + ", " + words[n[1]] + ", " +
                                            words[n[2]] + ", " + words[n[3]]);
        asked.insert(n);
        g.click(testing_support::kGatePath + "/Card/Close");
    }
    EXPECT_GE(asked.size(), 35u) << "the numbers change from one question to the next";

    // While it asks, the menu under it takes no touch and its voice says who it is for.
    std::size_t sounds = g.audio().events.size();
    g.click("MenuCanvas/WebPage");
    g.untilQuiet(); // after the titles of the questions before it
    bool said = false;
    for (std::size_t i = sounds; i < g.audio().events.size(); ++i)
        said = said || (g.audio().events[i].source == "GoodJobSound" && g.audio().events[i].clip == "gate_title");
    EXPECT_TRUE(said);
    g.click("MenuCanvas/Play");
    g.frames(5);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 1);
    EXPECT_TRUE(gate->isOpen());
    // Everything to tap on it is big enough for a finger at 1280x720.
    for (const char* b : {"Pad/N0", "Pad/N1", "Pad/N2", "Pad/N3", "Pad/N4", "Pad/N5", "Pad/N6", "Pad/N7", "Pad/N8",
                          "Pad/N9", "Close"}) {
        eng::ScreenRect r = g.component<eng::RectTransform>(testing_support::kGatePath + "/Card/" + b)->screenRect();
        EXPECT_GE(std::min(r.w, r.h), 64.0f) << b;
    }

    // The numbers tapped right so far light up, one by one.
    g.click(testing_support::kGatePath + "/Card/Pad/N" + std::to_string(gate->asked()[0]));
    EXPECT_EQ(gate->answered(), 1);
    EXPECT_EQ(gate->dots[0]->color, gate->dotDoneColor);
    EXPECT_EQ(gate->dots[1]->color, gate->dotColor);
    EXPECT_TRUE(g.app().urls.empty());
}

// Taps on the gate's own buttons, one after another, as a child taps: every
// button at every step of several questions is tried, and the share of random
// tap sequences that would get through is the product, over the steps, of the
// share of buttons that let the question go on.
TEST(GrownUpGate, RandomTapsGetThroughAtMostOnceInAThousandTries) {
    GameHarness g;
    openMenu(g, false);
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    gate->firstWait = 0; // the wait after a miss is tested on its own
    MainScript* menu = g.component<MainScript>("Controller");
    std::vector<std::string> buttons;
    g.find(testing_support::kGatePath)->visit([&](eng::GameObject& o) {
        if (o.getComponent<eng::Button>()) buttons.push_back(o.path());
    });
    ASSERT_EQ(buttons.size(), 11u) << "ten numbers and the close button";
    auto open = [&](std::uint64_t seed) {
        g.rt().random().seed(seed);
        menu->RateUs(false);
        EXPECT_TRUE(gate->isOpen());
        return gate->asked();
    };
    double worst = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const std::array<int, GrownUpGate::kAsked> question = open(seed);
        gate->Close();
        double pass = 1;
        for (int step = 0; step < GrownUpGate::kAsked; ++step) {
            int goOn = 0, end = 0;
            for (const std::string& b : buttons) {
                const std::size_t urls = g.app().urls.size();
                ASSERT_EQ(open(seed), question);
                for (int k = 0; k < step; ++k)
                    g.click(testing_support::kGatePath + "/Card/Pad/N" + std::to_string(question[k]));
                g.click(b);
                if (g.app().urls.size() > urls || (gate->isOpen() && gate->answered() == step + 1)) ++goOn;
                else if (!gate->isOpen()) ++end;
                gate->Close();
            }
            EXPECT_EQ(goOn, 1) << "seed " << seed << ", step " << step;
            pass *= static_cast<double>(goOn) / (goOn + end);
        }
        worst = std::max(worst, pass);
    }
    EXPECT_LE(worst, 1.0 / 1000);
    std::cout << "random tap sequences that get through: 1 in " << 1 / worst << "\n";
}

// After a miss the gate only says "wait", for longer after each miss in a row,
// then asks a new question by itself; a right answer forgives the misses.
TEST(GrownUpGate, EachMissInARowMakesTheNextQuestionWaitLonger) {
    GameHarness g;
    openMenu(g, false);
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    for (float wait : {5.0f, 10.0f, 20.0f, 40.0f, 60.0f, 60.0f}) {
        g.click("MenuCanvas/WebPage");
        testing_support::waitOutGate(g);
        ASSERT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
        EXPECT_NEAR(gate->waitLeft(), wait, 0.1f);
    }
    g.click("MenuCanvas/WebPage");
    ASSERT_TRUE(gate->isWaiting());
    EXPECT_FALSE(g.find(testing_support::kGatePath + "/Card/Pad")->activeSelf());
    EXPECT_EQ(gate->question->text, "Not quite! Please wait a little, then try again.");
    gate->Answer(gate->asked()[0]); // no question, so no answer counts
    EXPECT_TRUE(gate->isWaiting());
    g.frames(static_cast<int>(gate->waitLeft() * 60) + 2);
    EXPECT_FALSE(gate->isWaiting()) << "the question comes by itself";
    EXPECT_TRUE(g.find(testing_support::kGatePath + "/Card/Pad")->activeSelf());
    ASSERT_TRUE(testing_support::answerGate(g));
    EXPECT_EQ(g.app().urls.size(), 1u);

    g.click("MenuCanvas/WebPage");
    ASSERT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
    EXPECT_NEAR(gate->waitLeft(), 5.0f, 0.1f) << "a right answer forgives the misses";
}

TEST(GrownUpGate, TheRatePromptWaitsWithTimeStoppedUntilAGrownUpAnswers) {
    GameHarness g;
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    g.startAt(2);
    g.frame();
    RateUsScript& prompt = *g.component<RateUsScript>("RateUs");
    prompt.ShowRateUsPopUp();
    g.frames(30);
    ASSERT_TRUE(prompt.rateUsPopUp->activeInHierarchy());

    g.click("RateUs/PopUp/Card/Rate");
    ASSERT_TRUE(testing_support::gateOpen(g));
    g.click(testing_support::kGatePath + "/Card/Close");
    EXPECT_TRUE(prompt.rateUsPopUp->activeInHierarchy()) << "the prompt is still asking";
    EXPECT_EQ(g.rt().time().timeScale, 0);
    EXPECT_EQ(g.rt().settings().getInt(RateUsScript::kRatedKey), 0);
    EXPECT_TRUE(g.app().urls.empty());

    g.click("RateUs/PopUp/Card/Rate");
    const eng::Vec3 rate = eng::worldPositionOf(*g.find("RateUs/PopUp/Card/Rate"));
    ASSERT_TRUE(testing_support::answerGate(g));
    // The Rate button's effect plays where the child pressed it, not at the grown-up's number.
    eng::ParticleSystem* effect = GameManager::Instance(g.rt())->paricleSystem.at(1);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_LT(eng::distance(effect->gameObject()->position(), rate), 1e-3f);
    EXPECT_EQ(g.app().urls, (std::vector<std::string>{"market://details?id=org.recycleworkshop.game"}));
    EXPECT_EQ(g.rt().settings().getInt(RateUsScript::kRatedKey), 1);
    EXPECT_FALSE(prompt.rateUsPopUp->activeInHierarchy());
    EXPECT_EQ(g.rt().time().timeScale, 1);

    // "Later" is no way out: it needs nobody.
    g.startAt(2);
    g.frame();
    g.rt().settings().setInt(RateUsScript::kRatedKey, 0);
    g.component<RateUsScript>("RateUs")->ShowRateUsPopUp();
    g.frames(30);
    g.click("RateUs/PopUp/Card/Later");
    EXPECT_FALSE(testing_support::gateOpen(g));
    EXPECT_EQ(g.rt().time().timeScale, 1);
}

TEST(GrownUpGate, AQuestionLeftOpenGoesWithTheSceneThatAsked) {
    GameHarness g;
    openMenu(g, false);
    g.click("MenuCanvas/RateUs");
    ASSERT_TRUE(testing_support::gateOpen(g));
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    const std::array<int, GrownUpGate::kAsked> asked = gate->asked();
    LoadingScene::sceneIndex = 2;
    g.rt().scenes().loadScene(0);
    g.frames(2);
    EXPECT_FALSE(gate->isOpen());
    for (int n : asked) gate->Answer(n); // nothing is left to run
    EXPECT_TRUE(g.app().urls.empty());
}

// config.json decides; a value that is not a boolean is reported and the gate stays.
TEST(GrownUpGate, ConfigSwitchesItOffAndAnythingButFalseKeepsIt) {
    for (bool on : {false, true}) {
        TempDir dir;
        GameHarness g({}, testing_support::contentWithGate(dir, on));
        openMenu(g, false);
        g.click("MenuCanvas/RateUs");
        EXPECT_EQ(testing_support::gateOpen(g), on);
        EXPECT_EQ(g.app().urls.size(), on ? 0u : 1u);
    }
    TempDir dir;
    std::filesystem::path content = testing_support::contentWithGate(dir, true);
    std::ofstream(content / "config.json") << R"({"applicationId": "org.recycleworkshop.game",
        "webPage": "https://recycle-workshop.example/", "privacyPage": "https://recycle-workshop.example/privacy",
        "grownUpGate": "no"})";
    GameHarness g({}, content);
    openMenu(g, false);
    g.click("MenuCanvas/RateUs");
    EXPECT_TRUE(testing_support::gateOpen(g));
    EXPECT_TRUE(g.logged("config.json: /grownUpGate: expected true or false; the grown-ups' gate stays on"));
}

namespace {

// A grown-up's choice that is not a way out: with the gate on it waits for
// the answer; with it off (config.json) it happens at once, as without a gate.
struct Choice {
    const char* name;
    bool consent;                             // first launch: the consent panel is up
    std::function<void(GameHarness&)> before; // gets to the button
    const char* button;
    std::function<bool(GameHarness&)> happened;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

void openSettings(GameHarness& g) { g.click("GameManager/SettingsCanvas/SettingBtn"); }

const Choice kChoices[] = {
    {"Consent", true, [](GameHarness&) {}, "PanelCanvas/StartPrivacy/Card/OkButton",
     [](GameHarness& g) {
         return g.rt().settings().getInt("ConsentSet") == 1 && !g.find("PanelCanvas/StartPrivacy")->activeSelf();
     }},
    {"WatchAVideo", false, [](GameHarness& g) { g.click("MenuCanvas/CarWash/Lock"); }, "RewardedOffer/Offer/Card/Yes",
     [](GameHarness& g) { return g.ads().count("showRewardedVideo") == 1; }},
    {"Language", false, openSettings, "GameManager/SettingsCanvas/SettingPopup/Languages/de",
     [](GameHarness& g) { return g.rt().strings().code() == "de"; }},
    {"ParentsCorner", false, openSettings, "GameManager/SettingsCanvas/SettingPopup/Parents",
     [](GameHarness& g) { return g.find("GameManager/ParentsCorner/Corner")->activeSelf(); }},
};

class GrownUpsChoice : public testing::TestWithParam<std::tuple<Choice, bool>> {};

} // namespace

TEST_P(GrownUpsChoice, WaitsForTheAnswerWhenTheGateIsOnAndHappensAtOnceWhenItIsOff) {
    const auto& [c, on] = GetParam();
    TempDir dir;
    GameHarness g({}, testing_support::contentWithGate(dir, on));
    openMenu(g, c.consent);
    c.before(g);
    g.click(c.button);
    if (!on) {
        EXPECT_FALSE(testing_support::gateOpen(g));
        EXPECT_TRUE(c.happened(g));
        return;
    }
    ASSERT_TRUE(testing_support::gateOpen(g));
    EXPECT_FALSE(c.happened(g));
    EXPECT_TRUE(testing_support::answerGate(g, /*wrong=*/true));
    EXPECT_FALSE(c.happened(g));
    g.click(c.button);
    ASSERT_TRUE(testing_support::answerGate(g));
    EXPECT_TRUE(c.happened(g));
}

INSTANTIATE_TEST_SUITE_P(Choices, GrownUpsChoice, testing::Combine(testing::ValuesIn(kChoices), testing::Bool()),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "GateOn" : "GateOff");
                         });
