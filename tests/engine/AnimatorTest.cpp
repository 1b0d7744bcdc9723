/*
 * Runs eng::Animator on small objects built from JSON text, with no level scene beside them. A
 * test builds the tree, steps the harness at 60 frames a second, or the animator itself with
 * advance(), and compares the pose with values worked out from the keys. Events land on a
 * ProbeTarget, which keeps each call as text, so a test can count how often one fired. The last
 * part feeds faulty animators to the scene loader and checks that the error gives the place and
 * the reason.
 */
#include "engine/Animation.hpp"
#include "engine/Registry.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Sprite.hpp"
#include "support/GameHarness.hpp"
#include "support/ProbeTarget.hpp"

using testing_support::GameHarness;

namespace {

// Plays another state from an animation event, as a level's robot does.
struct StateSwitcher : eng::Component {
    // Runs while the animator is still handing out the events of its current state, so play() is
    // called from inside the animator's own step.
    void Next() { gameObject()->getComponent<eng::Animator>()->play("Idle"); }
};

} // namespace

// Registration is what lets the JSON below name this component and its method; both strings must
// match the ones in kRobot.
RW_COMPONENT(StateSwitcher) { t.method("Next", &StateSwitcher::Next); }

namespace {

// The object is the only entry of the list, so load errors about it start at /objects/0.
std::string sceneText(const std::string& object) { return "{\"format\": 1, \"objects\": [" + object + "]}"; }

// Builds one object tree from JSON among the keep-alive objects, so no scene logic runs beside it.
eng::GameObject* build(GameHarness& g, const std::string& object) {
    // The order matters: the root is taken out of the parsed scene before that local goes away,
    // then handed to the keep-alive objects, which own it from then on, and only then woken. The
    // pointer returned is a plain one into that tree.
    auto scene = eng::SceneLoader::parseScene(g.rt(), sceneText(object), "scenes/anim.json", "anim", 0);
    auto root = scene->releaseRoot(scene->roots().front().get());
    eng::GameObject* o = g.rt().scenes().keepAlive().adoptRoot(std::move(root));
    g.rt().awakeTree(*o);
    return o;
}

// Returns the text of the ContentError, or an empty string when the object loads without one.
// Another kind of exception is not caught and fails the test by itself.
std::string loadError(GameHarness& g, const std::string& object) {
    try {
        eng::SceneLoader::parseScene(g.rt(), sceneText(object), "scenes/anim.json", "anim", 0);
    } catch (const eng::ContentError& e) {
        return e.what();
    }
    return "";
}

// A robot with an arm: every kind of track in one state.
const char* kRobot = R"({"name": "Robot", "position": [0, 0, 5],
  "components": [
    {"type": "SpriteRenderer", "sprite": "robot", "color": "#ffffff"},
    {"type": "ProbeTarget"},
    {"type": "StateSwitcher"},
    {"type": "Animator", "defaultState": "Move", "states": [
      {"name": "Move", "length": 1, "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0]], [1, [2, 4]]]},
        {"property": "color", "keys": [[0, [1, 1, 1, 1]], [1, [0, 0, 0, 0]]]},
        {"property": "sprite", "keys": [[0, "robot"], [0.5, "robot_frame2"]]},
        {"target": "Arm", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"target": "Arm", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [2, 3, 1]], [1, [1, 1, 1]]]},
        {"target": "Arm/Hand", "property": "active", "keys": [[0, true], [0.75, false]]}
      ]},
      {"name": "Spin", "loop": true, "length": 0.5, "tracks": [
        {"target": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 180]]]}],
       "events": [{"time": 0.25, "component": "ProbeTarget", "method": "Hit"},
                  {"time": 0.5, "component": "ProbeTarget", "method": "Count", "arg": 3}]},
      {"name": "Jump", "length": 0.5, "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0]], [0.5, [0, 1]]]}],
       "events": [{"time": 0.5, "component": "ProbeTarget", "method": "Flag", "arg": true}]},
      {"name": "JumpThenIdle", "length": 0.5,
       "events": [{"time": 0.5, "component": "StateSwitcher", "method": "Next"},
                  {"time": 0.5, "component": "ProbeTarget", "method": "Hit"}]},
      {"name": "Idle", "loop": true, "length": 1, "tracks": [
        {"property": "localPosition", "keys": [[0, [-1, -1]]]}]}
    ]}],
  "children": [
    {"name": "Arm", "rotation": [10, 20, 30], "children": [{"name": "Hand"}]}
  ]})";

// Plain pointers into the tree that the keep-alive objects own, so a Robot must not be used after
// its harness is gone. The children are looked up by path at each call, and count() compares the
// whole recorded text, arguments included, as in "Count(3)".
struct Robot {
    eng::GameObject* root;
    eng::Animator* anim;
    ProbeTarget* probe;
    eng::GameObject* arm() const { return root->findPath("Arm"); }
    eng::GameObject* hand() const { return root->findPath("Arm/Hand"); }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(probe->calls.begin(), probe->calls.end(), call));
    }
};

// Steps no frame itself, so a test can still change the default state or play another one before
// time moves.
Robot robot(GameHarness& g) {
    eng::GameObject* o = build(g, kRobot);
    return {o, o->getComponent<eng::Animator>(), o->getComponent<ProbeTarget>()};
}

} // namespace

// The expected numbers are the keys of Move read at 0.25, 0.6 and 0.8 s. Numbers are blended
// between two keys; sprites and active flags keep the earlier key's value until the next key's
// time.
TEST(Animator, InterpolatesNumbersAndStepsFlagsAndSprites) {
    GameHarness g;
    Robot r = robot(g);
    // A quarter of the way, x is 2 * 0.25 = 0.5, y is 4 * 0.25 = 1, alpha is 1 - 0.25 = 0.75 and
    // the arm's angle is 90 * 0.25 = 22.5. The scale's middle key is at 0.5 s, so its y is halfway
    // from 1 to 3, which is 2.
    g.frames(15); // 0.25 s into the default state
    EXPECT_EQ(r.anim->currentState(), "Move");
    EXPECT_NEAR(r.root->localPosition.x, 0.5f, 1e-3);
    EXPECT_NEAR(r.root->localPosition.y, 1.0f, 1e-3);
    EXPECT_EQ(r.root->localPosition.z, 5.0f); // two-number keys leave z alone
    EXPECT_NEAR(r.root->getComponent<eng::SpriteRenderer>()->color.a, 0.75f, 1e-3);
    EXPECT_EQ(r.root->getComponent<eng::SpriteRenderer>()->sprite, "robot");
    // A rotation given as one angle turns about z only.
    EXPECT_NEAR(r.arm()->localEulerAngles.z, 22.5f, 1e-3);
    EXPECT_EQ(r.arm()->localEulerAngles.x, 10.0f);
    EXPECT_NEAR(r.arm()->localScale.y, 2.0f, 1e-3);
    EXPECT_TRUE(r.hand()->activeSelf());

    // 36 frames in all. The scale now runs from 2 at 0.5 s back to 1 at 1 s; at 0.6 s a fifth of
    // that is done, so x is 1.8.
    g.frames(21); // 0.6 s: past the sprite key, before the active key
    EXPECT_EQ(r.root->getComponent<eng::SpriteRenderer>()->sprite, "robot_frame2");
    EXPECT_NEAR(r.arm()->localScale.x, 1.8f, 1e-3); // coming back down from the middle key
    EXPECT_TRUE(r.hand()->activeSelf());
    // 48 frames in all, past the hand's key at 0.75 s.
    g.frames(12); // 0.8 s
    EXPECT_FALSE(r.hand()->activeSelf());
}

TEST(Animator, OnceHoldsTheLastPoseAndLoopWraps) {
    GameHarness g;
    Robot r = robot(g);
    // 1.5 s, half a second more than Move lasts. The time stops at exactly the length, which is
    // why it and the pose can be compared for equality.
    g.frames(90);
    EXPECT_FALSE(r.anim->isPlaying());
    EXPECT_EQ(r.anim->stateTime(), 1.0f);
    EXPECT_EQ(r.root->localPosition, (eng::Vec3{2, 4, 5}));
    EXPECT_EQ(r.arm()->localEulerAngles.z, 90.0f);

    r.anim->play("Spin");
    // Spin lasts 0.5 s, so 0.75 s wraps to 0.25 s, and half of the turn to 180 degrees is 90.
    g.frames(45); // 0.75 s: one pass and half of the next
    EXPECT_TRUE(r.anim->isPlaying());
    EXPECT_NEAR(r.anim->stateTime(), 0.25f, 1e-3);
    EXPECT_NEAR(r.arm()->localEulerAngles.z, 90.0f, 0.1f);
}

TEST(Animator, EventsFireOncePerPassWithTheirArguments) {
    GameHarness g;
    Robot r = robot(g);
    r.anim->play("Spin");
    // Hit falls at 0.25 and 0.75 s, Count at the two pass ends, 0.5 and 1.0 s. The extra frame
    // takes the time clearly over the second end, so rounding in the summed frame times cannot
    // decide the count.
    g.frames(61); // just past two passes
    EXPECT_EQ(r.count("Hit"), 2);
    EXPECT_EQ(r.count("Count(3)"), 2);

    // A single huge step still fires each event once for every pass it crosses.
    r.probe->calls.clear();
    r.anim->play("Spin");
    // Two whole passes and 0.3 s of a third: Hit is crossed at 0.25, 0.75 and 1.25 s, Count only
    // at 0.5 and 1.0 s.
    r.anim->advance(1.3f);
    EXPECT_EQ(r.count("Hit"), 3);
    EXPECT_EQ(r.count("Count(3)"), 2);

    // An event at the end of a once state fires once, however long the pose is held.
    r.probe->calls.clear();
    r.anim->play("Jump");
    // Two seconds for a state of half a second, so the end pose is held for about 90 frames after
    // the event.
    g.frames(120);
    EXPECT_EQ(r.count("Flag(true)"), 1);
    EXPECT_EQ(r.root->localPosition.y, 1.0f);
}

TEST(Animator, AnEventThatPlaysAnotherStateEndsTheOldOnesEvents) {
    GameHarness g;
    Robot r = robot(g);
    // Both events of this state lie at 0.5 s and go out in the order they are listed. Next comes
    // first and moves to Idle, so the Hit after it must not be sent.
    r.anim->play("JumpThenIdle");
    g.frames(40);
    EXPECT_EQ(r.anim->currentState(), "Idle");
    EXPECT_TRUE(r.anim->isPlaying());
    EXPECT_EQ(r.count("Hit"), 0); // the later event of the left state lapsed
    // Idle has a single key at 0 s, and its value holds for the whole pass.
    EXPECT_EQ(r.root->localPosition.x, -1.0f);
}

TEST(Animator, ResetRestoresTheValuesFromBeforeTheFirstPlay) {
    GameHarness g;
    Robot r = robot(g);
    // reset() goes back to the default state if there is one, and that state would at once write
    // its own first keys over the restored values.
    r.anim->defaultState.clear(); // so the reset stops instead of restarting Move
    r.anim->play("Move");
    // A full second takes Move to its end, so every animated value has moved off its start, the
    // hand (off from 0.75 s) among them.
    g.frames(60);
    ASSERT_FALSE(r.hand()->activeSelf());
    r.anim->reset();
    EXPECT_EQ(r.anim->currentState(), "");
    EXPECT_EQ(r.root->localPosition, (eng::Vec3{0, 0, 5}));
    EXPECT_EQ(r.root->getComponent<eng::SpriteRenderer>()->color, (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(r.root->getComponent<eng::SpriteRenderer>()->sprite, "robot");
    EXPECT_EQ(r.arm()->localEulerAngles, (eng::Vec3{10, 20, 30})); // Spin's xyz track put back too
    EXPECT_EQ(r.arm()->localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_TRUE(r.hand()->activeSelf());
    // With no state playing nothing writes the pose any more, so it has to stay as restored.
    g.frames(10);
    EXPECT_EQ(r.root->localPosition, (eng::Vec3{0, 0, 5}));

    // With a default state, a reset starts it again from its first key.
    r.anim->defaultState = "Move";
    g.frames(10);
    // No frame runs between the reset and the checks: the default state must be current, at time
    // 0, when reset() returns.
    r.anim->reset();
    EXPECT_EQ(r.anim->currentState(), "Move");
    EXPECT_EQ(r.anim->stateTime(), 0.0f);
}

TEST(Animator, StoppedTimeAndADisabledAnimatorHold) {
    GameHarness g;
    Robot r = robot(g);
    r.anim->play("Spin");
    // 0.1 s, before the Hit at 0.25 s. Either hold below lasts two seconds, which would cross four
    // Hits if time went on.
    g.frames(6);
    eng::Vec3 held = r.arm()->localEulerAngles;
    g.rt().time().timeScale = 0;
    g.frames(120);
    EXPECT_EQ(r.arm()->localEulerAngles, held);
    EXPECT_EQ(r.count("Hit"), 0);
    g.rt().time().timeScale = 1;

    r.anim->setEnabled(false);
    g.frames(120);
    EXPECT_EQ(r.arm()->localEulerAngles, held);
    EXPECT_EQ(r.count("Hit"), 0);
    r.anim->setEnabled(true);
    // Counting on from 0.1 s this reaches 0.35 s, past the Hit at 0.25 s and short of the next at
    // 0.75 s.
    g.frames(15);
    EXPECT_EQ(r.count("Hit"), 1);
}

TEST(Animator, ASwitchedOffAnimatorWakesIntoTheStateItWasToldToPlay) {
    GameHarness g;
    // Idle keeps x at 0 for its whole length while Wave moves it to 1, so x alone tells which of
    // the two ran.
    eng::GameObject* o = build(g, R"({"name": "Bear", "components": [
        {"type": "Animator", "enabled": false, "defaultState": "Idle", "states": [
          {"name": "Idle", "length": 1, "tracks": [{"property": "localPosition", "keys": [[0, [0, 0]], [1, [0, 0]]]}]},
          {"name": "Wave", "length": 1, "tracks": [{"property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 0]]]}]}]}]})");
    auto* a = o->getComponent<eng::Animator>();
    // A default state alone does not start a disabled animator, so no state is current yet.
    g.frames(10);
    EXPECT_EQ(a->currentState(), "");
    a->setEnabled(true);
    a->play("Wave"); // the start that follows must not replace it with the default state
    // Half of Wave's one second, so x is halfway to 1.
    g.frames(30);
    EXPECT_EQ(a->currentState(), "Wave");
    EXPECT_NEAR(o->localPosition.x, 0.5f, 1e-3);
}

TEST(Animator, AnUnknownStateIsLoggedOnceAndChangesNothing) {
    GameHarness g;
    Robot r = robot(g);
    // Lets the default state start, so there is something the unknown name could wrongly replace.
    g.frames(6);
    // Asked five times, as a level might each frame, yet the log gets one line and Move stays
    // current.
    for (int i = 0; i < 5; ++i) r.anim->play("Dance");
    EXPECT_EQ(r.anim->currentState(), "Move");
    EXPECT_EQ(g.rt().log().count("Animator on 'Robot' has no state 'Dance'"), 1u);
    EXPECT_EQ(g.rt().log().lines().back().level, eng::LogLevel::Error);
}

namespace {

// One faulty animator and the error it must give. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct BrokenAnimation {
    const char* name;
    const char* animator; // fields after "type": "Animator"
    // The end of the expected error: the path below the animator component, then the reason.
    const char* message;
};

// Numbers in the paths count from 0, so keys/1/0 is the time of the second key and keys/1/1 its
// value. Each snippet should hold one fault only, or another error may be reported first. The
// snippets rely on the object built in the test below, which has a ProbeTarget and a child Arm
// without a picture.
const BrokenAnimation kBrokenAnimations[] = {
    {"missingMethod",
     R"("states": [{"name": "A", "length": 1, "events": [{"time": 0, "component": "ProbeTarget", "method": "Fly"}]}])",
     "/states/0/events/0/method: 'ProbeTarget' has no method 'Fly'"},
    {"argumentNotSupplied",
     R"("states": [{"name": "A", "length": 1, "events": [{"time": 0, "component": "ProbeTarget", "method": "Count"}]}])",
     "/states/0/events/0/arg: 'Count' takes an integer \"arg\""},
    {"argumentNotTaken",
     R"("states": [{"name": "A", "length": 1, "events": [{"time": 0, "component": "ProbeTarget", "method": "Hit", "arg": 1}]}])",
     "/states/0/events/0/arg: 'Hit' takes no argument"},
    {"receiverNotOnObject",
     R"("states": [{"name": "A", "length": 1, "events": [{"time": 0, "component": "StateSwitcher", "method": "Next"}]}])",
     "/states/0/events/0/component: 'A' has no StateSwitcher"},
    {"missingChild",
     R"("states": [{"name": "A", "tracks": [{"target": "Leg", "property": "scale", "keys": [[1, [1, 1]]]}]}])",
     "/states/0/tracks/0/target: no child 'Leg' below 'A'"},
    {"colourWithoutRenderer",
     R"("states": [{"name": "A", "tracks": [{"target": "Arm", "property": "color", "keys": [[1, "#ff0000"]]}]}])",
     "/states/0/tracks/0/property: 'Arm' has no SpriteRenderer or Image to animate"},
    {"keysOutOfOrder",
     R"("states": [{"name": "A", "tracks": [{"property": "scale", "keys": [[1, [1, 1]], [0.5, [2, 2]]]}]}])",
     "/states/0/tracks/0/keys/1/0: keys must be in time order"},
    {"mixedKeyForms",
     R"("states": [{"name": "A", "tracks": [{"property": "rotation", "keys": [[0, 0], [1, [0, 0, 9]]]}]}])",
     "/states/0/tracks/0/keys/1/1: every key of a track needs the same form as its first key"},
    {"unknownProperty", R"("states": [{"name": "A", "tracks": [{"property": "size", "keys": [[1, 1]]}]}])",
     "/states/0/tracks/0/property: expected \"position\""},
    {"keyAfterEnd",
     R"("states": [{"name": "A", "length": 0.5, "tracks": [{"property": "scale", "keys": [[1, [1, 1]]]}]}])",
     "/states/0/length: a key or event lies after the end of the state"},
    {"noLength", R"("states": [{"name": "A"}])", "/states/0: a state needs a \"length\" above 0"},
    {"duplicateState", R"("states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}])",
     "/states/1/name: a second state named 'A'"},
    {"unknownDefault", R"("defaultState": "B", "states": [{"name": "A", "length": 1}])",
     "/defaultState: no state named 'B'"},
    {"missingSprite", R"("states": [{"name": "A", "tracks": [{"property": "sprite", "keys": [[1, "no_such_art"]]}]}])",
     "/states/0/tracks/0/keys/0/1: no picture art/no_such_art.svg"},
    {"unknownStateKey", R"("states": [{"name": "A", "length": 1, "looping": true}])",
     "/states/0/looping: unknown key 'looping'"},
};

// Cases print as their names in gtest's output, not as raw bytes.
void PrintTo(const BrokenAnimation& c, std::ostream* os) { *os << c.name; }

// Adds no set-up of its own; it only ties the cases to their parameter type.
class AnimatorLoadErrors : public testing::TestWithParam<BrokenAnimation> {};

} // namespace

// The snippet is pasted into the third component of the object, hence the /components/2 expected
// in every error. When the object loads after all, the error is empty and both searches fail.
TEST_P(AnimatorLoadErrors, RefusedWithPathAndReason) {
    GameHarness g;
    std::string object =
        std::string(R"({"name": "A", "components": [{"type": "SpriteRenderer"}, {"type": "ProbeTarget"},
        {"type": "Animator", )") +
        GetParam().animator + R"(}], "children": [{"name": "Arm"}]})";
    std::string error = loadError(g, object);
    EXPECT_NE(error.find("scenes/anim.json: /objects/0/components/2"), std::string::npos) << "got: " << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
}

// Names each test after its case, so a failing snippet can be found and run alone by name.
INSTANTIATE_TEST_SUITE_P(Snippets, AnimatorLoadErrors, testing::ValuesIn(kBrokenAnimations),
                         [](const auto& test) { return std::string(test.param.name); });
