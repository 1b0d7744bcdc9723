// The back key (Escape, a gamepad's B, Android's back) wherever it means
// something: it closes the popup on top, and otherwise leaves the screen
// as its own way out would.
#include "ads/AdsScript.hpp"
#include "levels/GrinderRig.hpp"
#include "levels/HorseRig.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

using testing_support::GameHarness;

namespace {
// A level as the road enters it: after the menu, so its settings button is laid out.
void startLevel(GameHarness& g, int index) {
    tool_rig::addManager(g);
    AdsScript::is_Active = true;
    g.startAt(index);
    g.frame();
}
} // namespace

TEST(BackKey, InALevelItOpensTheSettingsAndClosesThemAgain) {
    GameHarness g;
    startLevel(g, 3);
    eng::GameObject* popup = tool_rig::manager(g).setting_Popup;
    for (int press = 1; press <= 3; ++press) {
        g.back();
        const bool open = press % 2 == 1;
        EXPECT_EQ(GameManager::is_Setting, open) << "press " << press;
        EXPECT_EQ(popup->activeInHierarchy(), open) << "press " << press;
        EXPECT_EQ(g.rt().time().timeScale, open ? 0 : 1);
    }
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 3) << "the level itself stays";
}

TEST(BackKey, OnTheSelectionItGoesHome) {
    GameHarness g;
    tool_rig::addManager(g);
    g.startAt(2);
    g.frame();
    g.back();
    EXPECT_EQ(LoadingScene::sceneIndex, 1);
    EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0);
}

TEST(BackKey, ClosesThePopupOnTopAndNothingBehindIt) {
    GameHarness g;
    startLevel(g, 7);
    horse_rig::HorseMoves farm(g);
    ASSERT_TRUE(farm.promptOpen());
    g.back();
    EXPECT_FALSE(farm.promptOpen()) << "as Later does";
    EXPECT_EQ(g.rt().time().timeScale, 1);
    EXPECT_FALSE(GameManager::is_Setting) << "the key went to the prompt, not to the level";
    EXPECT_TRUE(g.app().urls.empty());

    g.back();
    EXPECT_TRUE(GameManager::is_Setting);
    g.back();
    EXPECT_FALSE(GameManager::is_Setting);
}
