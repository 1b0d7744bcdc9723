// Every level says what to do as it starts, once, and again from its speaker
// button; the button is big and lies clear of everything the level has to touch.
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/LevelInstruction.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/ScreenBoxes.hpp"

using testing_support::GameHarness;

namespace {

struct Level {
    const char* name;
    int scene;
    const char* clip;
    bool opensWithPrompt; // time stands still until the rate-us prompt is answered
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }

const Level kLevels[] = {
    {"Grinder", 3, "instr_grinder", false}, {"ToolDrag", 4, "instr_tooldrag", false},
    {"Gun1", 5, "instr_gun", false},        {"Gun2", 6, "instr_gun", false},
    {"HorseHouse", 7, "instr_horse", true}, {"Plastic", 8, "instr_plastic", false},
    {"Scrub", 9, "instr_scrub", false},
};

class LevelStart : public testing::TestWithParam<Level> {};

int said(GameHarness& g, const std::string& clip) {
    int n = 0;
    for (const auto& e : g.audio().events) n += e.source == "GoodJobSound" && e.action == "oneShot" && e.clip == clip;
    return n;
}

} // namespace

TEST_P(LevelStart, SaysItsInstructionOnceAndAgainFromTheSpeaker) {
    const Level l = GetParam();
    GameHarness g;
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    g.startAt(l.scene);
    g.frames(3);
    const std::string button = "Canvas/SayAgain";
    ASSERT_NE(g.component<LevelInstruction>(button), nullptr);

    if (l.opensWithPrompt) {
        EXPECT_EQ(said(g, l.clip), 0) << "not under the prompt";
        g.click("RateUs/PopUp/Card/Later");
        g.frames(2);
    }
    EXPECT_EQ(said(g, l.clip), 1);
    g.frames(60);
    EXPECT_EQ(said(g, l.clip), 1) << "once";

    // The speaker rests while the sentence is still being said, then says it again.
    g.click(button);
    EXPECT_EQ(said(g, l.clip), 1);
    g.frames(120);
    g.click(button);
    EXPECT_EQ(said(g, l.clip), 2);

    // Big enough for a finger, and never on top of something the level needs touched.
    eng::ScreenRect r = g.component<eng::RectTransform>(button)->screenRect();
    EXPECT_GE(std::min(r.w, r.h), 64.0f * g.rt().screenSize().y / 720.0f);
    eng::Camera* cam = g.rt().mainCamera();
    g.rt().forEachObject([&](eng::GameObject& o) {
        auto* c = o.getComponent<eng::BoxCollider2D>();
        if (!c || !o.activeInHierarchy()) return;
        bool apart = !testing_support::meet(testing_support::colliderOnScreen(*c, *cam), r);
        EXPECT_TRUE(apart) << o.path() << " lies under the speaker button";
    });
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStart, testing::ValuesIn(kLevels), [](const auto& i) { return i.param.name; });

TEST(LevelInstruction, TheSoundSwitchSilencesItLikeThePraise) {
    GameHarness g;
    eng::GameObject* gmObject = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gmObject);
    LoadingScene::is_Create = true;
    GameManager* gm = GameManager::Instance(g.rt());
    ASSERT_NE(gm, nullptr);
    gm->goodJob_Audio->setEnabled(false); // what the sound switch does to the voice channel
    g.startAt(5);
    g.frames(3);
    EXPECT_TRUE(g.component<LevelInstruction>("Canvas/SayAgain")->spoken());
    g.frames(160);
    g.click("Canvas/SayAgain");
    EXPECT_EQ(said(g, "instr_gun"), 0);
}

TEST(LevelInstruction, WaitsForAVoiceThatIsSpeakingRatherThanBeingLost) {
    GameHarness g;
    eng::GameObject* gmObject = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gmObject);
    LoadingScene::is_Create = true;
    g.frames(40);
    g.startAt(6);
    GameManager::Instance(g.rt())->GoodJobSound(11); // "You did it!" from the screen just left
    g.frames(20);
    EXPECT_EQ(said(g, "instr_gun"), 0) << "not over the praise";
    g.untilQuiet();
    EXPECT_EQ(said(g, "instr_gun"), 1);
    long praisedAt = -1, instructedAt = -1;
    for (const auto& e : g.audio().events) {
        if (e.clip == "praise_11") praisedAt = e.frame;
        if (e.clip == "instr_gun") instructedAt = e.frame;
    }
    const double praise = eng::clipSeconds(RW_CONTENT_DIR, "praise_11");
    EXPECT_GE(instructedAt - praisedAt, praise * 60) << "after the praise has ended";
    EXPECT_LE(instructedAt - praisedAt, praise * 60 + 1) << "and straight after it";
}
