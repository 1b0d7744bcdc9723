// The rate-us prompt on the level selection, which offers it on a schedule of
// scene starts, and its two answers.
#include "ads/RateUsScript.hpp"
#include "engine/Particles.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <set>

using eng::GameObject;
using testing_support::GameHarness;

namespace {

constexpr int kSelection = 2;

struct PromptRig {
    GameHarness g;
    PromptRig() {
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        // The prompt's own answers; the grown-ups' gate before Rate is GrownUpGateTest's.
        testing_support::switchGateOff(g);
    }
    // One counted scene start: the selection is loaded and started; `period`
    // replaces the prompt's before it starts when given.
    void enterSelection(int period = 4) {
        // Loading and starting are separate steps: the period is written after the load and before
        // the frame in which the script starts and reads it. The default of 4 is written too, so
        // the tests do not depend on the scene's value.
        g.startAt(kSelection);
        script().afterHowMuchIteration = period;
        g.frame();
    }
    RateUsScript& script() { return *g.component<RateUsScript>("RateUs"); }
    eng::Image& dim() { return *script().blackTexture; }
    // The dimmer takes touches from the moment the prompt is offered, while the window appears
    // only after the fade. The two checks therefore differ during the dimming.
    bool offered() { return dim().raycastTarget; }
    bool windowShown() { return script().rateUsPopUp->activeInHierarchy(); }
    float timeScale() { return g.rt().time().timeScale; }
    // Long enough for the 0.3 s fade.
    void settle() { g.frames(30); }
    // Counts from the start of the harness, so a test compares with a count taken beforehand.
    int oneShots(const std::string& clip) {
        int n = 0;
        for (auto& e : g.audio().events) n += e.action == "oneShot" && e.clip == clip;
        return n;
    }
    bool effectPlaying(int i) {
        return GameManager::Instance(g.rt())->paricleSystem.at(static_cast<std::size_t>(i))->isPlaying();
    }
};

// Opening the store page records what was stored at that moment.
struct WatchingApp : eng::RecordingAppServices {
    // Has to be set before a link is opened, since openUrl reads through it unchecked.
    eng::Settings* settings = nullptr;
    // Stays -1 if the store was never opened, which neither stored state, 0 or 1, can be mistaken
    // for.
    int ratedWhenOpened = -1;
    void openUrl(const std::string& url) override {
        ratedWhenOpened = settings->getInt(RateUsScript::kRatedKey);
        RecordingAppServices::openUrl(url);
    }
};

} // namespace

TEST(RateUsScript, OfferedOnTheFifthNinthAndThirteenthCountedStart) {
    PromptRig r;
    std::set<int> offers;
    std::vector<int> counters;
    for (int start = 1; start <= 13; ++start) {
        r.enterSelection();
        counters.push_back(RateUsScript::scheduleCounter());
        if (!r.offered()) continue;
        offers.insert(start);
        r.settle();
        EXPECT_TRUE(r.windowShown());
        EXPECT_EQ(r.timeScale(), 0);
        // Answering sets the time scale back to 1; otherwise the next start would begin with time
        // stopped.
        r.g.click("RateUs/PopUp/Card/Later");
    }
    EXPECT_EQ(offers, (std::set<int>{5, 9, 13}));
    // The first start sets the counter to the period, and the next ones count it down to 1. The
    // start after that offers the prompt and sets it to 4 again, hence starts 5, 9 and 13.
    EXPECT_EQ(counters, (std::vector<int>{4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}));
}

TEST(RateUsScript, ThePeriodSetsTheSchedule) {
    struct Case {
        int period;
        std::set<int> offers;
    } cases[] = {{1, {2, 3, 4, 5, 6, 7}}, {2, {3, 5, 7}}, {0, {}}, {-3, {}}};
    // With a positive period p the offers fall on starts 1 + p, 1 + 2p and so on, so 2 gives 3, 5
    // and 7. Zero or less never offers.
    for (const Case& c : cases) {
        PromptRig r;
        std::set<int> offers;
        for (int start = 1; start <= 7; ++start) {
            r.enterSelection(c.period);
            // Checked one frame after the start, before the fade can end, so no window opens and
            // no answer is needed between starts.
            if (r.offered()) offers.insert(start);
        }
        EXPECT_EQ(offers, c.offers) << "period " << c.period;
    }
}

TEST(RateUsScript, NeverOfferedOfflineOrOnceRatedYetTheScheduleMovesOn) {
    struct Case {
        const char* name;
        bool offlineUntilSixth;
        int rated;
        std::set<int> offers;
    } cases[] = {{"offline at the fifth", true, 0, {9}}, {"rated", false, 1, {}}, {"any mark but 0", false, 7, {}}};
    for (const Case& c : cases) {
        PromptRig r;
        if (c.rated) r.g.rt().settings().setInt(RateUsScript::kRatedKey, c.rated);
        std::set<int> offers;
        for (int start = 1; start <= 10; ++start) {
            // Offline for starts 1 to 5, so the offer due at the fifth is lost. It is not made up
            // at the sixth, when the network is back; the next comes at the ninth.
            r.g.setOnline(!(c.offlineUntilSixth && start < 6));
            r.enterSelection();
            r.settle();
            if (r.offered() || r.windowShown()) offers.insert(start);
            EXPECT_EQ(r.timeScale(), r.windowShown() ? 0 : 1) << c.name << " start " << start;
            if (r.windowShown()) r.g.click("RateUs/PopUp/Card/Later");
        }
        EXPECT_EQ(offers, c.offers) << c.name;
    }
}

TEST(RateUsScript, DimsOverAFadeOnScaledTimeThenStopsTime) {
    PromptRig r;
    r.enterSelection();
    // Asked for directly, because the first counted start offers nothing by itself.
    r.script().ShowRateUsPopUp();
    EXPECT_TRUE(r.offered());
    EXPECT_FALSE(r.windowShown());
    // Nine frames are 0.15 s, half of the fade, so the alpha must lie between its ends, 0 and 0.5.
    // Twelve more make 0.35 s, past the end.
    r.g.frames(9);
    EXPECT_GT(r.dim().color.a, 0.05f);
    EXPECT_LT(r.dim().color.a, 0.5f);
    EXPECT_FALSE(r.windowShown());
    EXPECT_EQ(r.timeScale(), 1);
    r.g.frames(12);
    EXPECT_EQ(r.dim().color, (eng::Color{0, 0, 0, 0.5f}));
    EXPECT_TRUE(r.windowShown());
    EXPECT_EQ(r.timeScale(), 0);
    // The dimmer sits above the level buttons: a press there reaches nothing below.
    r.g.click("Canvas/Level5");
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), kSelection);
    // A scene load may be carried out some frames after the press, so the scene is checked again a
    // second later.
    r.g.frames(60);
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), kSelection);
}

TEST(RateUsScript, AskedForWhileTimeStandsStillItNeverShows) {
    PromptRig r;
    r.enterSelection();
    r.g.rt().time().timeScale = 0;
    r.script().ShowRateUsPopUp();
    // Ten seconds of frames, but the fade runs on scaled time and does not advance at scale 0, so
    // the window that waits for its end stays closed.
    r.g.frames(600);
    EXPECT_FALSE(r.windowShown());
    EXPECT_EQ(r.dim().color.a, 0);
}

namespace {
struct Answer {
    const char* name;
    bool rate;
    const char* button;
    const char* sound;
    // Index into the game manager's particle systems.
    int effect;
};
class RateUsAnswers : public testing::TestWithParam<Answer> {};
} // namespace

TEST_P(RateUsAnswers, RestoreTimeUnlockDraggingAndLetTheNextLoadingBarFill) {
    const Answer a = GetParam();
    PromptRig r;
    auto app = std::make_unique<WatchingApp>();
    WatchingApp* watch = app.get();
    watch->settings = &r.g.rt().settings();
    r.g.rt().setApp(std::move(app));

    r.enterSelection();
    r.script().ShowRateUsPopUp();
    r.settle();
    ASSERT_TRUE(r.windowShown());
    // Cleared so that the check below proves the answer itself sets it.
    GameController::isRate_US = false;
    int sounds = r.oneShots(a.sound);

    r.g.click(std::string("RateUs/PopUp/Card/") + a.button);
    EXPECT_EQ(r.timeScale(), 1);
    EXPECT_TRUE(GameController::isRate_US);
    EXPECT_FALSE(r.offered());
    EXPECT_FALSE(r.windowShown());
    EXPECT_FALSE(r.g.find("RateUs")->activeSelf());
    EXPECT_EQ(r.oneShots(a.sound), sounds + 1);
    EXPECT_TRUE(r.effectPlaying(a.effect));
    if (a.rate) {
        EXPECT_EQ(watch->urls, (std::vector<std::string>{"market://details?id=org.recycleworkshop.game"}));
        EXPECT_EQ(watch->ratedWhenOpened, 1) << "stored before the store opens";
    } else {
        EXPECT_TRUE(watch->urls.empty());
    }
    // Later leaves the mark at 0, so the schedule may offer the prompt again.
    EXPECT_EQ(r.g.rt().settings().getInt(RateUsScript::kRatedKey), a.rate ? 1 : 0);

    // The child leaves at once: the loading bar runs on scaled time.
    LoadingScene::sceneIndex = 1;
    // Scene 0 shows the loading bar and then moves on to sceneIndex. Had the answer left the time
    // scale at 0, the bar would not fill and the 400 frames would run out.
    r.g.rt().scenes().loadScene(0);
    EXPECT_TRUE(r.g.runUntilScene(1, 400));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateUsAnswers,
                         testing::Values(Answer{"Rate", true, "Rate", "btn_4", 1},
                                         Answer{"Later", false, "Later", "btn_0", 0}),
                         [](const testing::TestParamInfo<Answer>& i) { return i.param.name; });

TEST(RateUsScript, ABadApplicationIdOpensNothingButStillCountsAsRated) {
    PromptRig r;
    r.enterSelection();
    // The ampersand would begin a second parameter in the store link. Such an id is refused with a
    // logged error, yet the mark is stored, as it is written before the store is opened.
    r.script().rateUsLink = "org.game&id=other";
    r.script().ShowRateUsPopUp();
    r.settle();
    r.g.click("RateUs/PopUp/Card/Rate");
    EXPECT_TRUE(r.g.app().urls.empty());
    int errors = 0;
    // Matches the id as well as the level, so an unrelated error is not counted.
    for (auto& l : r.g.rt().log().lines())
        errors += l.level == eng::LogLevel::Error && l.text.find("org.game&id=other") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(r.g.rt().settings().getInt(RateUsScript::kRatedKey), 1);
    EXPECT_FALSE(r.windowShown());
    EXPECT_EQ(r.timeScale(), 1);
}

TEST(RateUsScript, AnAnswerDuringTheDimmingLeavesTimeRunning) {
    PromptRig r;
    r.enterSelection();
    r.script().ShowRateUsPopUp();
    r.script().rateUsPopUp->setActive(true); // as in a scene that opens with its window shown
    // Five frames are about 0.08 s, well inside the 0.3 s fade.
    r.g.frames(5);
    r.g.click("RateUs/PopUp/Card/Later");
    // Runs well past the point where the fade would have ended: a fade that outlived the answer
    // would open the window and stop time here, with no prompt left to start it again.
    r.g.frames(60);
    EXPECT_FALSE(r.windowShown());
    EXPECT_EQ(r.timeScale(), 1);
}
