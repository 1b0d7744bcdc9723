// The "Buttons", "Box", "Dustbin" and "Machine" roles on a small scene of their
// own, put in the tool-drag level's place (build index 4): a switch that starts
// a belt, two boxes for the belt, two bins for a truck, a water tap and a
// filling machine.
#include "engine/Animation.hpp"
#include "levels/PlasticGrander.hpp"
#include "levels/ToolDrag.hpp"
#include "levels/ToolRig.hpp"

#include <fstream>

using eng::GameObject;
using eng::Vec3;
using testing_support::GameHarness;
using testing_support::TempDir;
using namespace tool_rig;

namespace {

// Two objects are called Buttons: the root one has id 1 and leads to the boxes, the one under
// Water has id 0 and leads to the machine. The colliders of the boxes, bins, belt, hatch and
// machine start disabled, so a test can see what arms them. The belt is 6 by 1 around the origin,
// and the distances in the tests follow from that.
constexpr const char* kRolesScene = R"({"format": 1, "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Ads", "components": [{"type": "AdsScript"}]},
  {"name": "Belt", "components": [{"type": "BoxCollider2D", "size": [6, 1], "enabled": false}],
   "children": [
     {"name": "Roller0", "position": [-2, 0], "components": [{"type": "Animator", "enabled": false,
       "defaultState": "Spin", "states": [{"name": "Spin", "loop": true, "length": 1,
         "tracks": [{"property": "rotation", "keys": [[0, 0], [1, -360]]}]}]}]},
     {"name": "Roller1", "position": [2, 0], "components": [{"type": "Animator", "enabled": false,
       "defaultState": "Spin", "states": [{"name": "Spin", "loop": true, "length": 1,
         "tracks": [{"property": "rotation", "keys": [[0, 0], [1, -360]]}]}]}]}]},
  {"name": "Buttons", "position": [5, -2.5], "components": [
     {"type": "SpriteRenderer", "size": [1.2, 1.2]}, {"type": "BoxCollider2D", "size": [1.2, 1.2]},
     {"type": "ToolDrag", "id": 1, "next_Obj": {"ref": "Crate0/Box"}}],
   "children": [{"name": "Lamp", "components": [{"type": "Animator", "enabled": false, "defaultState": "Blink",
     "states": [{"name": "Blink", "loop": true, "length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1]], [1, [1.2, 1.2]]]}]}]}]}]},
  {"name": "Water", "children": [{"name": "Buttons", "position": [-7, 0], "components": [
     {"type": "SpriteRenderer", "size": [1.2, 1.2]}, {"type": "BoxCollider2D", "size": [1.2, 1.2]},
     {"type": "ToolDrag", "id": 0, "next_Obj": {"ref": "Machine"}}]}]},
  {"name": "Crate0", "children": [{"name": "Box", "position": [-5, -3], "components": [
     {"type": "SpriteRenderer", "size": [1, 1]}, {"type": "BoxCollider2D", "size": [1, 1], "enabled": false},
     {"type": "ToolDrag", "col_Obj": {"ref": "Belt"}, "belt_Btn": {"ref": "Belt"}, "pos": [-2, 0.5],
      "pos1": [2, 0.5], "time": 1, "next_Obj": {"ref": "Crate1/Box"}}]}]},
  {"name": "Crate1", "children": [{"name": "Box", "position": [-3, -3], "components": [
     {"type": "SpriteRenderer", "size": [1, 1]}, {"type": "BoxCollider2D", "size": [1, 1], "enabled": false},
     {"type": "ToolDrag", "col_Obj": {"ref": "Belt"}, "belt_Btn": {"ref": "Belt"}, "pos": [-2, 0.5],
      "pos1": [1, 0.5], "time": 1, "next_Obj": {"ref": "Bin0/Dustbin"}}]}]},
  {"name": "Bin0", "children": [{"name": "Dustbin", "position": [-5, 2.5], "components": [
     {"type": "SpriteRenderer", "size": [1.2, 1.4]}, {"type": "BoxCollider2D", "size": [1.2, 1.4], "enabled": false},
     {"type": "ToolDrag", "col_Obj": {"ref": "Truck/Hatch"}, "target": {"ref": "Marker"},
      "next_Btn": {"ref": "Done"}, "next_Obj": {"ref": "Bin1/Dustbin"}}]}]},
  {"name": "Bin1", "children": [{"name": "Dustbin", "position": [-3, 2.5], "components": [
     {"type": "SpriteRenderer", "size": [1.2, 1.4]}, {"type": "BoxCollider2D", "size": [1.2, 1.4], "enabled": false},
     {"type": "ToolDrag", "col_Obj": {"ref": "Truck/Hatch"}, "target": {"ref": "Marker"},
      "next_Btn": {"ref": "Done"}, "next_Obj": {"ref": "Truck"}}]}]},
  {"name": "Truck", "position": [4, 2], "children": [
     {"name": "Hatch", "position": [0, 0.5], "components": [{"type": "BoxCollider2D", "size": [2, 1], "enabled": false}]}]},
  {"name": "Marker", "position": [4, 3.5]},
  {"name": "Done", "active": false},
  {"name": "Filler"},
  {"name": "Pour", "active": false},
  {"name": "Machine", "position": [6.5, 0], "components": [
     {"type": "SpriteRenderer", "size": [1.4, 1.4]}, {"type": "BoxCollider2D", "size": [1.4, 1.4], "enabled": false},
     {"type": "ToolDrag", "col_Obj": {"ref": "Pour"}},
     {"type": "Animator", "enabled": false, "states": [{"name": "FillingBoxes", "length": 1,
       "tracks": [{"property": "scale", "keys": [[0, [1, 1]], [0.5, [1, 0.8]], [1, [1, 1]]]}],
       "events": [{"time": 0.5, "component": "ToolDrag", "method": "ActiveObject"}]}]}]}
]})";

struct RolesRig {
    // Declared before the harness, so that the folder with the scene file is destroyed after it.
    TempDir dir;
    GameHarness g;

    // The file, the build list, the manager and the flag are set before startAt, so the level
    // finds them when it loads. The filler is added afterwards, to an object from the loaded
    // scene.
    RolesRig() {
        std::filesystem::path file = dir.file("roles");
        std::ofstream(file.string() + ".json") << kRolesScene;
        // Five entries put the scene file last, at index 4, which is the index started below.
        g.rt().scenes().setBuildList({"loading", "menu", "selection", "grinder", file.string()});
        addManager(g);
        GameController::isRate_US = true; // as the grinder leaves it, on the way here
        g.startAt(4);
        // Only the flag the machine sets: the grinder itself stays out of it.
        filler = g.find("Filler")->addComponent<PlasticGrander>();
        filler->setEnabled(false);
        // The scene text does not link the machine to a filler, so the link is made here.
        g.find("Machine")->getComponent<ToolDrag>()->plastic_Grander = filler;
        g.frame();
    }
    PlasticGrander* filler = nullptr;
    GameObject* box(int i) { return g.find("Crate" + std::to_string(i) + "/Box"); }
    GameObject* bin(int i) { return g.find("Bin" + std::to_string(i) + "/Dustbin"); }
    ToolDrag& tool(GameObject* o) { return *o->getComponent<ToolDrag>(); }
    GameObject* belt() { return g.find("Belt"); }
    GameObject* hatch() { return g.find("Truck/Hatch"); }
    // True when both rollers turn. A false answer therefore means that at least one stands still,
    // not that both do.
    bool rollersRunning() {
        auto* a = g.component<eng::Animator>("Belt/Roller0");
        auto* b = g.component<eng::Animator>("Belt/Roller1");
        return a->enabled() && b->enabled();
    }
    // Runs frames until the line is in the log and stops on that very frame, so a test can look at
    // the moment itself. A line logged before the call ends the wait at once, which is why the
    // tests wait for different counter values.
    bool untilLogged(const std::string& line, int limit) {
        for (int i = 0; i < limit && !g.logged(line); ++i) g.frame();
        return g.logged(line);
    }
    // Drags the item from its place to `to` and holds it there.
    void dragTo(GameObject* item, Vec3 to) { g.drag(item->position(), to, 8, false); }
};

} // namespace

TEST(ToolDragRoles, InTheToolDragSceneTheHintStartsOnTheSwitch) {
    RolesRig r;
    EXPECT_TRUE(handAt(r.g, {5, -2.11f, 0}, 90));
}

TEST(ToolDragRoles, AButtonStartsTheBeltOnceAndArmsTheNextObject) {
    RolesRig r;
    GameObject* button = r.g.find("Buttons");
    r.g.click("Buttons");
    // With its collider off the switch cannot be pressed again.
    EXPECT_FALSE(colliderOn(button));
    EXPECT_TRUE(colliderOn(r.box(0)));
    EXPECT_TRUE(sprite(button)->flipY);
    EXPECT_TRUE(r.g.component<eng::Animator>("Buttons/Lamp")->enabled());
    EXPECT_FALSE(r.rollersRunning()); // the belt's rollers are not the button's children
    EXPECT_EQ(generalLoop(r.g), "other_13");
    EXPECT_TRUE(handAt(r.g, r.box(0)->position(), 180));
    // A switch is pressed, not lifted, so no item counts as held.
    EXPECT_FALSE(GameController::stop);

    // One press only: a second one changes nothing.
    int loops = count(r.g, "play", "other_13");
    r.g.click("Buttons");
    // A second flip would have turned the picture back, so this still being true shows that the
    // press was ignored.
    EXPECT_TRUE(sprite(button)->flipY);
    EXPECT_EQ(count(r.g, "play", "other_13"), loops);
}

// The id decides: 0 plays the loop on the water source instead of the general one and puts the
// hand at a fixed place, not at the machine it has just armed, which stands at (6.5, 0).
TEST(ToolDragRoles, AButtonWithIdZeroPlaysTheWaterLoopWithTheFixedHint) {
    RolesRig r;
    r.g.click("Water/Buttons");
    EXPECT_EQ(waterLoop(r.g), "other_15");
    EXPECT_EQ(generalLoop(r.g), "");
    EXPECT_TRUE(colliderOn(r.g.find("Machine")));
    EXPECT_TRUE(handAt(r.g, {2.57f, -2.11f, 0}, 90));
}

// Follows one box through its whole way: lifted, taken by the belt while the finger is still down,
// landed at pos, carried to pos1, and the turn passed to the second box.
TEST(ToolDragRoles, ABoxOnTheBeltIsCarriedAndArmsTheNextBox) {
    RolesRig r;
    r.g.click("Buttons");
    GameObject* box = r.box(0);
    ToolDrag& tool = r.tool(box);
    r.g.pressAt(box->position());
    EXPECT_TRUE(GameController::stop);
    EXPECT_EQ(tool.heldItem(), box);
    EXPECT_TRUE(colliderOn(r.belt())); // the lift arms the belt
    EXPECT_TRUE(handAt(r.g, r.belt()->position(), 0));

    // The box is 1 high, so its top is at -1.0 here, half a unit below the belt's lower edge at
    // -0.5.
    r.g.moveTo({-2, -1.5f, 0}); // still clear of the belt
    EXPECT_TRUE(GameController::stop);
    // Now the top is at -0.3, inside the belt, and the box is taken without being let go.
    r.g.moveTo({-2, -0.8f, 0}); // the box's top edge now touches the belt
    EXPECT_FALSE(GameController::stop);
    EXPECT_FALSE(tool.dragAllowed());
    EXPECT_FALSE(colliderOn(box));
    EXPECT_FALSE(colliderOn(r.belt()));
    EXPECT_FALSE(handShown(r.g));

    // It lands on the belt at pos; the belt then runs and carries it on.
    EXPECT_TRUE(r.untilLogged("GameController.Counter 0", 40));
    EXPECT_TRUE(near(box->localPosition, {-2, 0.5f, 0}));
    EXPECT_TRUE(r.rollersRunning());
    EXPECT_EQ(generalLoop(r.g), "other_13");
    // The ride goes from x = -2 to 2 in one second, so 30 frames bring it to 0. The 0.1 leaves
    // room for about one frame, which is 0.067.
    r.g.frames(30);
    EXPECT_NEAR(box->localPosition.x, 0, 0.1f); // linear: halfway after half the time
    // 62 frames in all, two more than the ride needs.
    r.g.frames(32);
    EXPECT_TRUE(near(box->localPosition, {2, 0.5f, 0}));
    EXPECT_EQ(GameController::Counter, 1);
    EXPECT_TRUE(colliderOn(r.box(1)));
    EXPECT_TRUE(handAt(r.g, r.box(1)->position(), 180));
    EXPECT_FALSE(r.rollersRunning());
    EXPECT_EQ(generalLoop(r.g), "");
    EXPECT_EQ(tool.heldItem(), nullptr);

    // Accepted for good: touches on it are ignored.
    r.g.releaseAt({-2, -0.8f, 0});
    r.g.pressAt(box->position());
    EXPECT_FALSE(GameController::stop);
}

// The belt stopped mid-turn after a box; for the next box its rollers start
// again from their first pose.
TEST(ToolDragRoles, TheBeltStartsEachBoxFromItsFirstPose) {
    RolesRig r;
    r.g.click("Buttons");
    r.dragTo(r.box(0), {-2, -0.8f, 0});
    ASSERT_TRUE(r.untilLogged("GameController.Counter 0", 40));
    r.g.releaseAt({-2, -0.8f, 0});
    // The second box being armed marks the end of the first ride.
    for (int i = 0; i < 80 && !colliderOn(r.box(1)); ++i) r.g.frame();
    ASSERT_FALSE(r.rollersRunning());
    GameObject* roller = r.g.find("Belt/Roller0");
    // An angle well away from the first pose, so that rollers which merely went on turning would
    // fail the check below.
    roller->localEulerAngles.z = 123; // where it stopped
    r.dragTo(r.box(1), {-2, -0.8f, 0});
    ASSERT_TRUE(r.untilLogged("GameController.Counter 1", 40));
    EXPECT_TRUE(r.rollersRunning());
    EXPECT_LE(r.g.component<eng::Animator>("Belt/Roller0")->stateTime(), 1.0f / 60 + 1e-4f);
    const float turned = normalised(roller->localEulerAngles.z);
    // The rollers turn backwards by 6 degrees a frame, so one frame may read as 354. The smaller
    // of the two distances counts that as 6.
    EXPECT_LE(std::min(turned, 360 - turned), 360.0f / 60 + 0.01f) << "one frame from its first pose";
    r.g.releaseAt({-2, -0.8f, 0});
}

TEST(ToolDragRoles, ABoxLetGoAwayFromTheBeltComesBackAndDisarmsItsNextObject) {
    RolesRig r;
    r.g.click("Buttons");
    GameObject* box = r.box(0);
    Vec3 home = box->localPosition;
    // Well clear of the belt, whose left end is at x = -3; the box's right edge is at -5.5.
    r.dragTo(box, {-6, -1.8f, 0});
    EXPECT_TRUE(GameController::stop);
    // The second box is off at this point anyway. It is switched on by hand so that the release
    // can be seen to switch it off.
    r.box(1)->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    r.g.releaseAt({-6, -1.8f, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_EQ(box->localPosition, home);
    EXPECT_EQ(box->localScale, (Vec3{1, 1, 1}));
    EXPECT_FALSE(colliderOn(r.box(1)));
    EXPECT_TRUE(colliderOn(box)); // it can be lifted again
    EXPECT_FALSE(handShown(r.g));
    r.g.pressAt(box->position());
    EXPECT_TRUE(GameController::stop);
}

TEST(ToolDragRoles, TheEighthBoxResetsTheCounterWithPraiseAndStillArmsItsNextObject) {
    RolesRig r;
    r.g.click("Buttons");
    // Stands for seven boxes already delivered, so the first box here counts as the eighth.
    GameController::Counter = 7;
    r.dragTo(r.box(0), {-2, -0.8f, 0});
    // Enough for the landing and the one-second ride together.
    r.g.frames(100);
    EXPECT_EQ(GameController::Counter, 0);
    // The praise must be one of the other clips: the loop below counts every clip whose name
    // begins with "praise_" and expects exactly one.
    EXPECT_EQ(oneShots(r.g, "praise_11"), 0);
    int praise = 0;
    for (auto& e : r.g.audio().events) praise += e.action == "oneShot" && e.clip.rfind("praise_", 0) == 0;
    EXPECT_EQ(praise, 1);
    // Resetting the counter does not break the chain: the next object is armed as after any other
    // box.
    EXPECT_TRUE(colliderOn(r.box(1)));
    EXPECT_TRUE(r.g.logged("GameController.Counter 7"));
}

namespace {

struct RegionCase {
    const char* name;
    float dx, dy; // the bin's position from the collecting place's
    bool accepted;
};

class BinRegion : public testing::TestWithParam<RegionCase> {};

} // namespace

// The drop test reads the two positions, not the colliders: the bin's picture
// overlaps the hatch in every case below.
TEST_P(BinRegion, TheBinIsTakenOnlyInsideTheRegionAroundTheTarget) {
    const RegionCase c = GetParam();
    RolesRig r;
    GameObject* bin = r.bin(0);
    // In play the last box arms the first bin; here it is switched on directly so the boxes can be
    // skipped.
    bin->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    Vec3 t = r.hatch()->position();
    Vec3 at = t + Vec3{c.dx, c.dy, 0};
    r.g.pressAt(bin->position());
    ASSERT_TRUE(GameController::stop);
    EXPECT_TRUE(handAt(r.g, t, 0));
    // Guards the cases themselves. The bin is 1.2 by 1.4 and the hatch 2 by 1, so they overlap
    // while the offset stays under 1.6 across and 1.2 up or down. A refusal can then come from the
    // position alone.
    EXPECT_TRUE(eng::Bounds::fromCenter(at.xy(), bin->getComponent<eng::BoxCollider2D>()->size)
                    .intersects(r.hatch()->getComponent<eng::BoxCollider2D>()->bounds()));
    r.g.moveTo(at);
    // The bin is taken during the move, so the held flag already drops before the release.
    EXPECT_EQ(!GameController::stop, c.accepted);
    r.g.releaseAt(at);
    // An accepted bin is still visible here, because it has yet to land and sink.
    EXPECT_EQ(bin->activeSelf(), true);
    if (!c.accepted) {
        // A refused bin returns to the place the scene gave it.
        EXPECT_EQ(bin->localPosition, (Vec3{-5, 2.5f, 0}));
    }
}

// The cases come in pairs on either side of an edge: between -0.35 and -0.45 on the left, 0.95 and
// 1.05 on the right, and the same two distances above and below. The region is thus not centred on
// the hatch but reaches further right, and the cases above and below use 0.3, near its middle, so
// that only the height decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinRegion,
    testing::Values(RegionCase{"Centre", 0, 0, true}, RegionCase{"JustInsideLeft", -0.35f, 0, true},
                    RegionCase{"JustOutsideLeft", -0.45f, 0, false}, RegionCase{"JustInsideRight", 0.95f, 0, true},
                    RegionCase{"JustOutsideRight", 1.05f, 0, false}, RegionCase{"JustInsideBelow", 0.3f, -0.95f, true},
                    RegionCase{"JustOutsideBelow", 0.3f, -1.05f, false},
                    RegionCase{"JustInsideAbove", 0.3f, 0.95f, true},
                    RegionCase{"JustOutsideAbove", 0.3f, 1.05f, false},
                    RegionCase{"OutsideCorner", -0.45f, 1.05f, false}),
    [](const testing::TestParamInfo<RegionCase>& i) { return i.param.name; });

TEST(ToolDragRoles, ABinDropsIntoTheTruckAndTheSixthSendsItOff) {
    RolesRig r;
    GameObject* bin = r.bin(0);
    bin->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    Vec3 t = r.hatch()->position();
    // Let in off centre, so that reaching the hatch's exact position below shows the bin being
    // drawn onto it.
    r.dragTo(bin, t + Vec3{0.2f, 0.2f, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_FALSE(colliderOn(bin));
    EXPECT_TRUE(r.untilLogged("GameController.Counter 0", 40));
    EXPECT_TRUE(near(bin->position(), t));
    // After landing the bin sinks 1.5 units and is hidden at the end; 65 frames cover that.
    r.g.frames(65);
    EXPECT_TRUE(near(bin->position(), t - Vec3{0, 1.5f, 0}));
    EXPECT_FALSE(bin->activeSelf());
    EXPECT_EQ(GameController::Counter, 1);
    EXPECT_TRUE(colliderOn(r.bin(1)));
    EXPECT_TRUE(handAt(r.g, r.bin(1)->position(), 180));
    EXPECT_TRUE(r.g.find("Marker")->activeSelf());

    // The sixth bin: the counter goes back, the marker goes, the truck drives off.
    GameController::Counter = 5;
    // The first drag left the finger down; it must come up before the second bin can be pressed.
    // With the counter at 5, that bin is the sixth.
    r.g.releaseAt(t);
    r.dragTo(r.bin(1), t);
    for (int i = 0; i < 120 && r.bin(1)->activeSelf(); ++i) r.g.frame();
    EXPECT_FALSE(r.bin(1)->activeSelf());
    EXPECT_EQ(GameController::Counter, 0);
    EXPECT_FALSE(r.g.find("Marker")->activeSelf());
    // Done waits for the truck to finish its drive, not for the last bin.
    EXPECT_FALSE(r.g.find("Done")->activeSelf());
    r.g.frames(60);
    // The truck goes from x = 4 to 10 in about 120 frames, so 60 frames bring it to 7. The margin
    // of 0.15 is worth three frames.
    EXPECT_NEAR(r.g.find("Truck")->localPosition.x, 7, 0.15f);
    EXPECT_FALSE(r.g.find("Done")->activeSelf());
    r.g.frames(65);
    EXPECT_TRUE(near(r.g.find("Truck")->localPosition, {10, 15, 0}));
    EXPECT_TRUE(r.g.find("Done")->activeSelf());
}

TEST(ToolDragRoles, TheMachineFillsThroughItsAnimationAndIgnoresTouchesMeanwhile) {
    RolesRig r;
    // The tap has to come first, since it arms the machine's collider.
    r.g.click("Water/Buttons");
    GameObject* machine = r.g.find("Machine");
    PlasticGrander* filler = r.filler;
    r.g.click("Machine");
    EXPECT_EQ(oneShots(r.g, "btn_0"), 1);
    EXPECT_FALSE(colliderOn(machine));
    EXPECT_EQ(machine->getComponent<eng::Animator>()->currentState(), "FillingBoxes");
    EXPECT_FALSE(handShown(r.g));
    // The click starts the animation and nothing more; filling waits for the event inside it.
    EXPECT_FALSE(filler->isFilling);
    EXPECT_FALSE(r.g.find("Pour")->activeSelf());

    // The event sits at 0.5 seconds, 30 frames in. It calls ActiveObject on the machine's
    // ToolDrag, which sets the filler's flag, shows Pour and starts the loop.
    r.g.frames(30); // the animation's event
    EXPECT_TRUE(filler->isFilling);
    EXPECT_TRUE(r.g.find("Pour")->activeSelf());
    EXPECT_EQ(fireLoop(r.g), "other_12");

    // The animation is halfway through and the collider still off, so this click must not play the
    // sound a second time.
    r.g.click("Machine");
    EXPECT_EQ(oneShots(r.g, "btn_0"), 1);
}
