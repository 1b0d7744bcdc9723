// Pictures of the grinder and the tool-drag level at every stage of play. They
// are written to the folder named by RW_SHOT_DIR when it is set, for a person
// to look at; otherwise every stage is still drawn.
#include "backends/render/Offscreen.hpp"
#include "levels/GrinderRig.hpp"
#include "levels/ToolDragRig.hpp"

#include <cstdlib>

using grinder_rig::GrinderRig;

namespace {

// Callable that draws the scene as it stands at the moment of the call, so each stage must already
// have been played up to. It advances no frames itself and holds the harness by reference, so the
// rig has to outlive it.
struct Shooter {
    testing_support::GameHarness& g;
    std::string prefix;
    render::OffscreenRenderer drawer{RW_CONTENT_DIR};
    // Read once, when the shooter is built. Null means the variable is unset, and each call then
    // renders without writing a file.
    const char* dir = std::getenv("RW_SHOT_DIR");
    int n = 0;
    void operator()(const std::string& stage) {
        std::string error;
        if (dir) {
            // The number is padded to two digits so that files sort in order of play:
            // "grinder-09-..." comes before "grinder-10-...".
            std::string file =
                std::string(dir) + "/" + prefix + "-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" + stage + ".png";
            EXPECT_TRUE(drawer.screenshot(g.rt(), file, error)) << error;
        } else {
            drawer.renderNow(g.rt());
        }
        ++n;
    }
};

} // namespace

TEST(GrinderScreens, EveryStageCanBeDrawn) {
    GrinderRig r;
    Shooter shot{r.g, "grinder"};
    shot("start");
    // The last argument false leaves the finger down, so the picture shows the piece in the hand;
    // the releaseAt that follows must end that drag before the next one starts.
    r.g.drag(r.piece(0)->position(), r.piece(0)->position() + eng::Vec3{-1.5f, 0.5f, 0}, 6, false);
    shot("lifted");
    r.g.releaseAt(r.piece(0)->position());
    r.placePiece(0);
    r.placePiece(1);
    r.placePiece(2);
    shot("three-placed");
    for (int i = 3; i < 9; ++i) r.placePiece(i);
    shot("all-placed");
    r.g.click(r.level().button->path());
    // Sinking takes about 120 frames, so 60 is halfway down. The 150 after it reach frame 210,
    // well inside the grinding, which ends near 420.
    r.g.frames(60);
    shot("sinking");
    r.g.frames(150);
    shot("grinding");
    r.waitUntil([&] { return r.next()->activeSelf(); }, 400);
    shot("ground");
    r.clickNext();
    r.g.frame();
    shot("melting-start");
    r.g.drag(r.box()->position(), r.bowl()->position(), 10);
    // Thirty frames up and thirty tipping leave this picture about thirty frames into the 180 of
    // pouring.
    r.g.frames(90);
    shot("pouring");
    r.waitUntil([&] { return tool_rig::colliderOn(r.lighter()); }, 420);
    shot("lighter-in");
    r.g.drag(r.lighter()->position(), r.lighter()->position() + eng::Vec3{1.5f, 0.6f, 0}, 6, false);
    shot("lighter-lifted");
    r.g.releaseAt(r.lighter()->position());
    r.g.drag(r.lighter()->position(), r.burner()->position(), 10);
    r.g.frames(50);
    shot("lighting");
    r.g.frames(300);
    shot("melting");
    r.g.frames(240);
    shot("flowing");
    r.waitUntil([&] { return r.next()->activeSelf(); }, 600);
    shot("melted");
    r.clickNext();
    r.g.frame();
    shot("filling-start");
    r.startBelt();
    r.g.frames(10);
    shot("belt-running");
    r.g.click(r.machine()->path());
    r.g.frames(100);
    shot("filling-first");
    r.waitUntil([&] { return tool_rig::colliderOn(r.machine()); }, 600);
    shot("first-full");
    for (int k = 0; k < 6; ++k) r.fillOne();
    // Seven boxes are full by now. The eighth is clicked directly, because fillOne would return
    // only after the box was finished.
    r.g.click(r.machine()->path());
    r.g.frames(90);
    shot("filling-last");
    r.waitUntil([&] { return r.next()->activeSelf(); }, 600);
    r.g.frames(30);
    shot("all-full");
}

TEST(ToolDragScreens, EveryStageCanBeDrawn) {
    tooldrag_rig::ToolDragRig r;
    Shooter shot{r.g, "tooldrag"};
    shot("start");
    r.startBelt();
    r.g.frames(10);
    shot("belt-started");
    r.g.drag(r.box(0)->position(), r.box(0)->position() + eng::Vec3{1.2f, 0.8f, 0}, 6, false);
    shot("box-lifted");
    r.g.releaseAt(r.box(0)->position());
    r.g.drag(r.box(0)->position(), r.belt()->position() + eng::Vec3{-3.5f, 0.3f, 0}, 10);
    r.g.frames(90);
    shot("box-riding");
    r.waitUntil([&] { return tool_rig::colliderOn(r.box(1)); }, 200);
    // Starts at 1 because box 0 was put on the belt above.
    for (int k = 1; k < 8; ++k) r.carryBox(k);
    shot("boxes-done");
    r.g.drag(r.bin(0)->position(), r.hatch()->position() + eng::Vec3{0.3f, 0.6f, 0}, 8, false);
    shot("bin-lifted");
    r.g.releaseAt(r.hatch()->position());
    r.dropBin(0);
    r.dropBin(1);
    shot("two-bins");
    for (int k = 2; k < 6; ++k) r.dropBin(k);
    r.g.frames(50);
    shot("truck-leaving");
    r.waitUntil([&] { return r.next()->activeSelf(); }, 200);
    r.g.frames(20);
    shot("done");
}
