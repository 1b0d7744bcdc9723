// Pictures of the farm at every stage of play, written to the folder named by
// RW_SHOT_DIR when it is set, for a person to look at.
#include "backends/render/Offscreen.hpp"
#include "levels/HorseRig.hpp"

#include <cstdlib>

using horse_rig::HorseRig;

TEST(HorseScreens, EveryStageCanBeDrawn) {
    // Without the variable dir is null, and the test still draws each stage through renderNow;
    // with it, a failed screenshot fails the test.
    const char* dir = std::getenv("RW_SHOT_DIR");
    HorseRig r;
    render::OffscreenRenderer drawer(RW_CONTENT_DIR);
    int n = 0;
    auto shot = [&](const std::string& stage) {
        std::string error;
        if (dir) {
            // The number is padded below 10 so that the files sort in order of play: the first is
            // horse-00-prompt.png.
            std::string file =
                std::string(dir) + "/horse-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" + stage + ".png";
            EXPECT_TRUE(drawer.screenshot(r.g.rt(), file, error)) << error;
        } else {
            drawer.renderNow(r.g.rt());
        }
        ++n;
    };
    shot("prompt");
    r.answer(false);
    r.g.frames(30);
    shot("farm");
    // 200 frames left, 400 right and 200 left again: the middle hold is twice as long because it
    // crosses from one end to the other.
    r.holdArrow("Left", 200);
    shot("left-end");
    r.holdArrow("Right", 400);
    shot("right-end");
    r.holdArrow("Left", 200);
    for (horse_rig::GameObject* b : r.bodies()) {
        if (b->parent()->name != "Pony" && b->parent()->name != "Chicken2" && b->parent()->name != "Hay2") continue;
        r.touch(b);
    }
    r.g.frames(20);
    shot("touched");
    std::vector<horse_rig::GameObject*> bodies = r.bodies();
    // Goes round the bodies for at most 60 touches, waiting up to 200 frames for a collider to
    // come on, until the home button shows.
    for (std::size_t i = 0; i < 60 && !r.level().home_Btn->activeSelf(); ++i) {
        for (int f = 0; f < 200 && !HorseRig::colliderOn(bodies[i % bodies.size()]); ++f) r.g.frame();
        r.touch(bodies[i % bodies.size()]);
    }
    EXPECT_TRUE(r.level().home_Btn->activeSelf());
    r.g.frames(20);
    shot("complete");
}
