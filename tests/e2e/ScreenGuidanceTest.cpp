// Every screen of the grinder and the sorting level on which the child has to
// act says what to do as it shows, repeats it from the speaker button, and
// points the hint hand at the first thing to touch once the child waits; the
// first touch takes the hand away. One voice at a time throughout, over
// ducked music and loops.
#include "levels/GrinderRig.hpp"
#include "levels/PlasticRig.hpp"
#include "shell/LevelInstruction.hpp"
#include "shell/StartHint.hpp"
#include "support/VoiceLog.hpp"

#include <functional>

using eng::GameObject;
using testing_support::GameHarness;

namespace {

int said(GameHarness& g, const std::string& clip) {
    int n = 0;
    for (const auto& e : g.audio().events) n += e.source == "GoodJobSound" && e.action == "oneShot" && e.clip == clip;
    return n;
}

GameObject* hand(GameHarness& g) { return GameManager::Instance(g.rt())->indicator; }

bool handOn(GameHarness& g, GameObject* target) {
    const eng::Vec3 p = eng::worldPositionOf(*target);
    return hand(g)->activeSelf() && eng::distance(hand(g)->position(), {p.x, p.y, 0}) < 1e-3f;
}

struct Screen {
    std::string name;
    std::function<void()> reach; // from the screen before; none: the level's first
    std::string target;          // what the hand points at
    std::string clip;            // what is said
};

// Shows the screen, listens, waits without touching, then presses the speaker button.
void walk(GameHarness& g, const Screen& s) {
    SCOPED_TRACE(s.name);
    const int before = s.reach ? said(g, s.clip) : 0;
    if (s.reach) s.reach();
    g.untilQuiet();
    EXPECT_EQ(said(g, s.clip), before + 1) << "said as the screen shows";
    GameObject* target = g.find(s.target);
    ASSERT_NE(target, nullptr) << s.target;
    for (int i = 0; i < 200 && !hand(g)->activeSelf(); ++i) g.frame();
    EXPECT_TRUE(handOn(g, target)) << "the hand on " << s.target << " once the child waits";
    auto* say = g.component<LevelInstruction>("Canvas/SayAgain");
    EXPECT_EQ(say->current().name, s.clip);
    g.frames(160); // the button rests after speaking
    g.click("Canvas/SayAgain");
    g.untilQuiet();
    EXPECT_EQ(said(g, s.clip), before + 2) << "and again from the speaker button";
    EXPECT_TRUE(hand(g)->activeSelf()) << "a press on the button is not a start";
}

} // namespace

TEST(ScreenGuidance, TheGrindersThreeScreensEachSayWhatToDoAndShowTheHand) {
    grinder_rig::GrinderRig r;
    GameHarness& g = r.g;
    const Screen screens[] = {
        {"grinding", {}, "Grinding/Pieces/WaterBottle", "instr_grinder"},
        {"melting", [&] { r.placeAllPieces(), r.grind(), r.clickNext(); }, "Melting/BoxDock/KachraBox", "instr_melt"},
        {"filling", [&] { r.pour(), r.light(), r.clickNext(); }, "Filling/Buttons", "instr_fill"},
    };
    for (const Screen& s : screens) {
        walk(g, s);
        if (s.name == "grinding") {
            // Lifting the piece under the hand: the level moves the hand to the
            // hopper, and the start hint leaves it there.
            g.pressAt(r.piece(0)->position());
            g.moveTo(r.piece(0)->position() + eng::Vec3{0.2f, 0, 0});
            EXPECT_TRUE(handOn(g, r.hopper()) || eng::distance(hand(g)->position(), {-2.71f, 1.75f, 0}) < 1e-3f);
            EXPECT_TRUE(hand(g)->activeSelf());
            g.releaseAt({6, -4, 0});
        }
    }
    // The first touch on the scene hides the hand the start hint put there.
    g.pressAt({6, 4, 0});
    g.releaseAt({6, 4, 0});
    EXPECT_FALSE(hand(g)->activeSelf());
    r.startBelt();
    for (int k = 0; k < 8; ++k) r.fillOne();
    EXPECT_GE(testing_support::expectOneVoiceAtATimeOverDuckedBeds(g.audio(), RW_CONTENT_DIR, g.frameNumber()), 6);
}

TEST(ScreenGuidance, TheSortingAndTruckScreensSayWhatToDoAndShowTheHand) {
    plastic_rig::PlasticRig r;
    GameHarness& g = r.g;
    walk(g, {"sorting", {}, r.item(0)->path(), "instr_plastic"});
    walk(g, {"truck", [&] { r.sortAll(), r.driveIn(); }, r.bucket(0)->path(), "plastic_truck"});
    for (int k = 0; k < 5; ++k) r.loadBucket(k);
    EXPECT_GE(testing_support::expectOneVoiceAtATimeOverDuckedBeds(g.audio(), RW_CONTENT_DIR, g.frameNumber()), 10);
}

TEST(ScreenGuidance, WithoutTheStartHintsTheGrinderOpensAsBeforeAndAnEarlyTouchKeepsTheHandAway) {
    {
        grinder_rig::GrinderRig r;
        r.g.find("Hints")->setActive(false);
        r.g.frames(600);
        EXPECT_FALSE(hand(r.g)->activeSelf()) << "no hand at the start of the grinder but the hints'";
    }
    grinder_rig::GrinderRig r;
    r.g.frames(60);
    r.g.pressAt({6, 4, 0});
    r.g.releaseAt({6, 4, 0});
    r.g.frames(600);
    EXPECT_FALSE(hand(r.g)->activeSelf()) << "the child has started already";
    EXPECT_FALSE(r.g.component<StartHint>("Hints/Grinding")->shown());
}
