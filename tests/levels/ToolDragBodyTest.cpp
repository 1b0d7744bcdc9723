// The "Body" role on a small scene of its own: three ponies whose bodies fill
// one bar, an effect that jumps onto each touched body, and a house whose
// exit buttons the full bar shows.
#include "engine/Animation.hpp"
#include "engine/Particles.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Sprite.hpp"
#include "levels/HorseHouse.hpp"
#include "levels/ToolDrag.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <fstream>

using eng::GameObject;
using eng::Vec3;
using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// The three bodies refer to the same bar, effect, fence and gate, so touches on different ponies
// add up. The animators start disabled and the house's exits inactive, which lets a test see a
// touch switch them on. The bar starts 4.6 wide and 0.42 high, and the tests count from those
// numbers.
constexpr const char* kBodyScene = R"({"format": 1, "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Ads", "components": [{"type": "AdsScript"}]},
  {"name": "Ponies", "children": [
    {"name": "Pony0", "position": [-4, -1], "components": [
      {"type": "Animator", "enabled": false, "states": [
        {"name": "Fall", "length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]}]}],
     "children": [{"name": "Body", "components": [
       {"type": "SpriteRenderer", "size": [2, 1.5]}, {"type": "BoxCollider2D", "size": [2, 1.5]},
       {"type": "ToolDrag", "death_Anim": "Fall", "fill_Bar": {"ref": "BarFrame/Fill"},
        "target": {"ref": "Effect"}, "col_Obj": {"ref": "Fence"}, "next_Obj": {"ref": "Gate"}}]}]},
    {"name": "Pony1", "position": [0, -1], "components": [
      {"type": "Animator", "enabled": false, "states": [
        {"name": "Fall", "length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]}]}],
     "children": [{"name": "Body", "components": [
       {"type": "SpriteRenderer", "size": [2, 1.5]}, {"type": "BoxCollider2D", "size": [2, 1.5]},
       {"type": "ToolDrag", "death_Anim": "Fall", "fill_Bar": {"ref": "BarFrame/Fill"},
        "target": {"ref": "Effect"}, "col_Obj": {"ref": "Fence"}, "next_Obj": {"ref": "Gate"}}]}]},
    {"name": "Pony2", "position": [4, -1], "components": [
      {"type": "Animator", "enabled": false, "states": [
        {"name": "Fall", "length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]}]}],
     "children": [{"name": "Body", "components": [
       {"type": "SpriteRenderer", "size": [2, 1.5]}, {"type": "BoxCollider2D", "size": [2, 1.5]},
       {"type": "ToolDrag", "death_Anim": "Fall", "fill_Bar": {"ref": "BarFrame/Fill"},
        "target": {"ref": "Effect"}, "col_Obj": {"ref": "Fence"}, "next_Obj": {"ref": "Gate"}}]}]}]},
  {"name": "BarFrame", "position": [-2.4, 3.5], "components": [{"type": "SpriteRenderer", "size": [5, 0.7]}],
   "children": [{"name": "Fill", "components": [
     {"type": "SpriteRenderer", "size": [4.6, 0.42], "pivot": [0, 0.5], "drawMode": "sliced"}]}]},
  {"name": "Effect", "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "count": 8}]}]},
  {"name": "Fence"},
  {"name": "Gate"},
  {"name": "House", "children": [{"name": "Home", "active": false}, {"name": "Replay", "active": false}]}
]})";

// The body scene at build index `index` (7 is the horse house's place), with the
// game manager the loading screen would have made and a house for the exits.
struct BodyRig {
    // Declared before the harness, so it is built first and destroyed last: the scene file lies in
    // this folder while the harness lives.
    TempDir dir;
    GameHarness g;
    HorseHouse* house = nullptr;

    // The order matters: the scene file and the build list must be there, and the manager in
    // place, before startAt loads the scene. The house and its links come after, because they hang
    // on objects which that load creates.
    explicit BodyRig(int index = 7) {
        std::filesystem::path file = dir.file("bodies");
        std::ofstream(file.string() + ".json") << kBodyScene;
        std::vector<std::string> names{"loading", "menu", "selection",  "grinder", "tooldrag",
                                       "gun1",    "gun2", "horsehouse", "plastic", "scrub"};
        // The list has ten entries, so the index must lie between 0 and 9. The entry is the path
        // without ".json", although the file is written with it.
        names[static_cast<std::size_t>(index)] = file.string();
        g.rt().scenes().setBuildList(names);
        // Made before the level starts and kept across scenes, so that loading the level does not
        // take it away.
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        g.startAt(index);
        // The horse house itself is another level's; the bodies only need its exits.
        house = g.find("House")->addComponent<HorseHouse>();
        house->home_Btn = g.find("House/Home");
        house->reply_Btn = g.find("House/Replay");
        // The scene text gives the bodies no house, so each one is linked here. Without this a
        // full bar would have no exits to show.
        for (int i = 0; i < 3; ++i) tool(i).horse_House = house;
        g.frame();
    }

    // Dereferenced without a check, so i must be 0, 1 or 2.
    ToolDrag& tool(int i) { return *g.component<ToolDrag>(bodyPath(i)); }
    static std::string bodyPath(int i) { return "Ponies/Pony" + std::to_string(i) + "/Body"; }
    GameObject* body(int i) { return g.find(bodyPath(i)); }
    eng::SpriteRenderer& bar() { return *g.component<eng::SpriteRenderer>("BarFrame/Fill"); }
    // The animator sits on the pony, the parent of the touched body.
    eng::Animator& pony(int i) { return *g.component<eng::Animator>("Ponies/Pony" + std::to_string(i)); }
    bool colliderOn(int i) { return body(i)->getComponent<eng::BoxCollider2D>()->enabled(); }
    int oneShots(const std::string& clip) {
        int n = 0;
        // The comparison is added as 0 or 1, so n ends as the number of times this clip was played
        // as a one-shot.
        for (auto& e : g.audio().events) n += e.action == "oneShot" && e.clip == clip;
        return n;
    }
    // The rate-us prompt's answer: time runs and tools take touches again.
    void promptClosed() {
        GameController::isRate_US = true;
        g.rt().time().timeScale = 1;
    }
    void touch(int i) { g.click(bodyPath(i)); }
};

} // namespace

// The same touch is made twice, before and after the answer. The first must leave the collider,
// the sound and the bar's 4.6 width as they were, so that the second still finds the body fresh.
TEST(ToolDragBody, InTheHorseHouseNothingReactsUntilThePromptIsAnswered) {
    BodyRig r(7);
    EXPECT_FALSE(GameController::isRate_US);
    EXPECT_EQ(r.g.rt().time().timeScale, 0);
    r.touch(0);
    EXPECT_TRUE(r.colliderOn(0));
    EXPECT_EQ(r.oneShots("btn_1"), 0);
    EXPECT_FLOAT_EQ(r.bar().size.x, 4.6f);

    r.promptClosed();
    r.touch(0);
    EXPECT_FALSE(r.colliderOn(0));
    EXPECT_EQ(r.oneShots("btn_1"), 1);
}

// Same scene at index 9: the flag is already set and time runs, so the first touch counts without
// promptClosed.
TEST(ToolDragBody, ElsewhereToolsTakeTouchesFromTheStart) {
    BodyRig r(9);
    EXPECT_TRUE(GameController::isRate_US);
    EXPECT_EQ(r.g.rt().time().timeScale, 1);
    r.touch(1);
    EXPECT_FALSE(r.colliderOn(1));
}

TEST(ToolDragBody, ATouchPlaysTheFallOnTheParentAndPutsTheEffectOnTheBody) {
    BodyRig r;
    r.promptClosed();
    auto* sparks = r.g.component<eng::ParticleSystem>("Effect/Sparks");
    EXPECT_FALSE(sparks->isPlaying());
    r.touch(2);
    EXPECT_FALSE(r.colliderOn(2));
    EXPECT_TRUE(r.pony(2).enabled());
    EXPECT_EQ(r.pony(2).currentState(), "Fall");
    EXPECT_FALSE(r.pony(0).enabled());
    // The effect is a root object, so its local position can be compared with the body's world
    // position.
    EXPECT_EQ(r.g.find("Effect")->localPosition, r.body(2)->position());
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(r.oneShots("btn_1"), 1);
    EXPECT_FALSE(GameController::stop); // a body is never lifted
    EXPECT_EQ(r.tool(2).heldItem(), nullptr);

    // Touched once: its collider is off for good.
    r.touch(2);
    EXPECT_EQ(r.oneShots("btn_1"), 1);
    // Forty frames are two thirds of a second, longer than the half-second fall, so the pony has
    // reached its last key at 90 degrees.
    r.g.frames(40);
    EXPECT_NEAR(r.pony(2).gameObject()->eulerAngles().z, 90, 1e-3f);
}

TEST(ToolDragBody, EachTouchAddsSevenFramesWorthAndTheBarCompletesOnTheTouchAfterFull) {
    // Widths before one touch, and after it. The test against 4.79 is made in
    // double: 4.79f lies just under it, so it still grows to 4.8.
    struct Case {
        float before, after;
        bool completes;
    } cases[] = {
        {4.0f, 4.0f + 7.0f / 60.0f, false},
        {4.6f, 4.6f + 7.0f / 60.0f, false},
        {4.7f, 4.8f, false},
        {4.79f, 4.8f, false},
        {4.8f, 4.79f, true},
        {5.5f, 4.79f, true},
    };
    for (const Case& c : cases) {
        // A fresh rig for every case, because a completed bar hides its frame and a touched body
        // takes no second touch.
        BodyRig r;
        r.promptClosed();
        // The height is set wrong on purpose: reading 0.42 afterwards shows that the touch writes
        // the height too.
        r.bar().size = {c.before, 0.3f};
        r.touch(0);
        EXPECT_NEAR(r.bar().size.x, c.after, 1e-5f) << c.before;
        EXPECT_FLOAT_EQ(r.bar().size.y, 0.42f) << c.before;
        // Comparing with the flag checks both directions: hidden when the bar completes, still
        // shown when it does not.
        EXPECT_EQ(!r.g.find("BarFrame")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(r.g.find("House/Home")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(r.g.find("House/Replay")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(!r.g.find("Fence")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(!r.g.find("Gate")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(r.oneShots("praise_11"), c.completes ? 1 : 0) << c.before;
        EXPECT_EQ(r.oneShots("task_0"), c.completes ? 1 : 0) << c.before;
        // The effect is hidden with the rest, and the touch still plays on the body.
        EXPECT_EQ(!r.g.find("Effect")->activeSelf(), c.completes) << c.before;
        EXPECT_EQ(r.pony(0).currentState(), "Fall") << c.before;
    }
}

// From 4.75 the first touch would reach 4.867 and is cut to 4.8, which fills the bar but does not
// finish it. The next touch finds it full and finishes.
TEST(ToolDragBody, FullOnOneTouchCompleteOnTheNext) {
    BodyRig r;
    r.promptClosed();
    r.bar().size = {4.75f, 0.42f};
    r.touch(0);
    EXPECT_FLOAT_EQ(r.bar().size.x, 4.8f);
    EXPECT_TRUE(r.g.find("BarFrame")->activeSelf());
    EXPECT_FALSE(r.g.find("House/Home")->activeSelf());
    // Another pony, since the first one's collider is off by now.
    r.touch(1);
    EXPECT_FLOAT_EQ(r.bar().size.x, 4.79f);
    EXPECT_FALSE(r.g.find("BarFrame")->activeSelf());
    EXPECT_TRUE(r.g.find("House/Home")->activeSelf());
    EXPECT_TRUE(r.g.find("House/Replay")->activeSelf());

    // The bar keeps its own flag under its hidden frame: a further touch grows it
    // again from 4.79f, and nothing is shown or hidden twice.
    r.touch(2);
    EXPECT_FLOAT_EQ(r.bar().size.x, 4.8f);
    EXPECT_EQ(r.oneShots("praise_11"), 1);
}

// Here the fill itself is inactive, not just its frame, and that is what stops the bar from
// growing. The fall does not depend on the bar.
TEST(ToolDragBody, AHiddenBarIsLeftAlone) {
    BodyRig r;
    r.promptClosed();
    r.g.find("BarFrame/Fill")->setActive(false);
    r.touch(0);
    EXPECT_FLOAT_EQ(r.bar().size.x, 4.6f);
    EXPECT_FALSE(r.colliderOn(0)); // the body still plays
    EXPECT_EQ(r.pony(0).currentState(), "Fall");
}

// Loads the scene again with a state name that the pony's animator lacks. If nothing is thrown the
// message stays empty and the searches below fail, so the test cannot pass by accident.
TEST(ToolDragBody, ABodyWhoseParentLacksTheStateIsRefusedAtLoad) {
    BodyRig r;
    std::string text = kBodyScene;
    // 20 is the length of the text being replaced, quotes included. Just the first match changes,
    // so Pony0 alone is wrong.
    text.replace(text.find("\"death_Anim\": \"Fall\""), 20, "\"death_Anim\": \"Trip\"");
    std::string error;
    try {
        eng::SceneLoader::parseScene(r.g.rt(), text, "scenes/bodies.json", "bodies", 7);
    } catch (const eng::ContentError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("scenes/bodies.json"), std::string::npos) << error;
    // The path counts from zero: object 2 is Ponies, its child 0 is Pony0, that one's child 0 is
    // Body, and component 2 is the ToolDrag after the sprite and the collider.
    EXPECT_NE(error.find("/objects/2/children/0/children/0/components/2/death_Anim"), std::string::npos) << error;
    EXPECT_NE(error.find("'Trip'"), std::string::npos) << error;
}
