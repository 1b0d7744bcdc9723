// Pictures of the plastic-material level at every stage of play. They are
// written to the folder named by RW_SHOT_DIR when it is set, for a person to look at.
#include "backends/render/Offscreen.hpp"
#include "levels/PlasticRig.hpp"

#include <cstdlib>

using eng::Vec3;
using plastic_rig::PlasticRig;

// Plays the level once from start to finish and stops to draw it along the way. The moves build on
// one another, so a stage moved or dropped changes the pictures that follow. Without a folder the
// stages are still drawn, but no picture file is asked for.
TEST(PlasticScreens, EveryStageCanBeDrawn) {
    const char* dir = std::getenv("RW_SHOT_DIR");
    PlasticRig r(true);
    render::OffscreenRenderer drawer(RW_CONTENT_DIR);
    int n = 0;
    // Draws the level as it stands. The count goes up on both branches and leads the stage in the
    // file name, so the pictures sort in playing order: the first is plastic-00-start.png and the
    // eleventh plastic-10-bucket-sinking.png.
    auto shot = [&](const std::string& stage) {
        std::string error;
        if (dir) {
            std::string file =
                std::string(dir) + "/plastic-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" + stage + ".png";
            EXPECT_TRUE(drawer.screenshot(r.g.rt(), file, error)) << error;
        } else {
            drawer.renderNow(r.g.rt());
        }
        ++n;
    };
    shot("start");
    r.g.drag(r.item(0)->position(), r.item(0)->position() + Vec3{0.2f, 1.6f, 0}, 6, false);
    shot("lifted");
    r.g.moveTo(r.bin()->position() + Vec3{1.5f, 0.5f, 0});
    r.g.frames(12);
    shot("jumping");
    r.g.releaseAt({0, 0, 0});
    r.g.frames(50);
    // Item 0 was carried by hand above, so items 1 to 11 make up the twelve.
    for (int i = 1; i < 12; ++i) r.sortItem(i);
    shot("twelve-sorted");
    for (int i = 12; i < r.items(); ++i) r.sortItem(i);
    r.g.frames(20);
    shot("all-sorted");
    r.clickNext();
    r.g.frames(90);
    shot("truck-coming");
    r.g.frames(95);
    shot("truck-here");
    r.g.frames(100);
    shot("ready");
    r.g.pressAt(r.bucket(0)->position());
    r.g.moveTo(r.bucket(0)->position() + Vec3{2.5f, 2, 0});
    shot("bucket-lifted");
    r.g.moveTo(r.place()->position());
    r.g.frames(20);
    shot("bucket-on-truck");
    r.g.frames(22);
    shot("bucket-sinking");
    r.g.releaseAt({0, 0, 0});
    r.g.frames(30);
    shot("second-bucket-hint");
    r.g.pressAt(r.level().right->position());
    r.g.frames(90);
    shot("driving-right");
    r.g.releaseAt(r.level().right->position());
    r.g.frame();
    shot("released-right");
    r.holdScroll(r.level().left, 40);
    r.g.frame();
    r.g.pressAt(r.level().left->position());
    r.g.frames(12);
    shot("reversing");
    r.g.frames(400);
    r.g.releaseAt(r.level().left->position());
    shot("far-left");
    r.g.pressAt(r.level().right->position());
    // 1020 frames, seventeen seconds at sixty frames a second.
    r.g.frames(60 * 17);
    r.g.releaseAt(r.level().right->position());
    shot("far-right");
    r.holdScroll(r.level().left, 60 * 8);
    r.g.frames(2);
    shot("back-home");
    // Bucket 0 was put on the truck by hand above, so the loop starts at 1.
    for (int k = 1; k < 5; ++k) r.loadBucket(k);
    r.g.frames(30);
    shot("truck-leaving");
    r.g.frames(120);
    shot("truck-gone");
}
