#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Ui.hpp"
#include "shell/AnimationScript.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"
#include "support/GameHarness.hpp"

#include <map>

using testing_support::GameHarness;

namespace {

// Runs after the tweens, before a requested scene change: sees the cards in
// the very frame the press tween completes.
struct CardWatch : eng::FrameSystem {
    std::map<std::string, eng::ObjectId> cards;
    std::map<std::string, eng::Vec3> scaleAtLoad;
    int loadFrame = -1, frame = 0;
    void tick(eng::Runtime& rt, float) override {
        ++frame;
        if (loadFrame >= 0 || !rt.scenes().hasPendingLoad()) return;
        loadFrame = frame;
        for (auto& [name, id] : cards)
            if (eng::GameObject* o = rt.findObject(id)) scaleAtLoad[name] = o->localScale;
    }
};

// Launch, pass the menu and reach the selection the way a child does.
void openSelection(GameHarness& g) {
    g.rt().settings().setInt("PRIVACY", 2);
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(240);
    g.click("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(2));
    g.frame();
}

CardWatch* watch(GameHarness& g, std::initializer_list<const char*> cards) {
    auto w = std::make_unique<CardWatch>();
    for (const char* c : cards) w->cards[c] = g.find(std::string("Canvas/") + c)->id();
    CardWatch* raw = w.get();
    g.rt().addSystem(std::move(w));
    return raw;
}

} // namespace

class LevelChoice : public testing::TestWithParam<int> {};

TEST_P(LevelChoice, GoesToTheGrinderFirstAndRemembersTheChoice) {
    const int level = GetParam();
    GameHarness g;
    g.rt().settings().setInt("REWARDED50", 50); // the car wash is unlocked by a video
    openSelection(g);
    const std::string card = "Level" + std::to_string(level);
    CardWatch* w = watch(g, {card.c_str()});
    eng::Vec3 at = eng::worldPositionOf(*g.find("Canvas/" + card));
    std::size_t sounds = g.audio().events.size();

    g.click("Canvas/" + card);
    EXPECT_EQ(SelectionScript::scene_Id, level);
    EXPECT_EQ(LoadingScene::sceneIndex, 3);
    EXPECT_FALSE(GameManager::showAds);
    // The click sound comes with the press, before the scene changes.
    ASSERT_GT(g.audio().events.size(), sounds);
    EXPECT_EQ(g.audio().events.back().clip, "btn_1");
    eng::GameObject* burst = g.find("GameManager/Effects/00ClickSparkle");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->position().x, at.x, 1e-3);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 2);

    g.frames(8); // 0.1 s of press tween
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(w->scaleAtLoad[card], (eng::Vec3{1, 1, 0}));
    EXPECT_EQ(LoadingScene::sceneIndex, 3);
    EXPECT_EQ(SelectionScript::scene_Id, level);
}

INSTANTIATE_TEST_SUITE_P(BuildIndices, LevelChoice, testing::Range(3, 10),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

TEST(SelectionScript, OfTwoQuickPressesTheLastDecidesAndTheFirstStaysEnlarged) {
    GameHarness g;
    openSelection(g);
    CardWatch* w = watch(g, {"Level5", "Level8"});
    g.click("Canvas/Level5");
    g.click("Canvas/Level8"); // 2 frames later: well within 0.1 s
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 2);
    g.frames(8);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(SelectionScript::scene_Id, 8);
    EXPECT_EQ(LoadingScene::sceneIndex, 3);
    EXPECT_NEAR(w->scaleAtLoad["Level5"].x, 1.05f, 1e-4);
    EXPECT_NEAR(w->scaleAtLoad["Level5"].y, 1.05f, 1e-4);
    EXPECT_LT(w->scaleAtLoad["Level8"].x, 1.05f);
}

TEST(SelectionScript, AnEarlierPressStillLeavesWhenTheNewerButtonIsGone) {
    GameHarness g;
    openSelection(g);
    g.click("Canvas/Level5");
    g.click("Canvas/Level8");
    g.rt().destroy(g.find("Canvas/Level8")); // its own tween goes with it
    g.frames(8);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(SelectionScript::scene_Id, 8);
}

TEST(SelectionScript, ThePressWaitsWhileTimeIsStopped) {
    GameHarness g;
    openSelection(g);
    g.rt().time().timeScale = 0;
    g.click("Canvas/Level4");
    g.frames(60);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 2);
    g.rt().time().timeScale = 1;
    g.frames(8);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
}

TEST(AnimationScript, TheBearArrivesThenWakesAndWaves) {
    GameHarness g;
    openSelection(g);
    auto* bear = g.component<AnimationScript>("Bear");
    auto* anim = g.component<eng::Animator>("Bear");
    auto* touch = g.component<eng::BoxCollider2D>("Bear/Touch");
    ASSERT_TRUE(bear && anim && touch);
    // The menu's Play press and the loading screen took under a second of this
    // scene; the bear's walk-in ends with the event that wakes it.
    g.frames(70);
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_TRUE(touch->enabled());
    EXPECT_FALSE(touch->bounds().empty);

    // Waking again restarts the wave; a disabled animator is switched back on.
    anim->setEnabled(false);
    touch->setEnabled(false);
    g.click("Canvas/BearButton");
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(touch->enabled());
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_LT(anim->stateTime(), 0.05f);
}

TEST(AnimationScript, AnUnknownStateNameIsReportedOnce) {
    GameHarness g;
    openSelection(g);
    auto* bear = g.component<AnimationScript>("Bear");
    bear->ch_Anim = "Dance";
    bear->CharacterActive();
    bear->CharacterActive();
    EXPECT_EQ(g.rt().log().count("Animator on 'Bear' has no state 'Dance'"), 1u);
}
