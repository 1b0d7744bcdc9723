// Pictures of both gun workshops at every stage of play. They are written to
// the folder named by RW_SHOT_DIR when it is set, for a person to look at.
#include "backends/render/Offscreen.hpp"
#include "engine/Camera.hpp"
#include "engine/Particles.hpp"
#include "levels/GunRig.hpp"

#include <cstdlib>

using eng::GameObject;
using gun_rig::GunRig;

// Each workshop gets a fresh rig and one continuous playthrough, so each stage depends on the
// moves before it and the steps cannot be reordered freely. When no folder is set the stages are
// still rendered, only not saved.
TEST(GunScreens, EveryStageCanBeDrawn) {
    const char* dir = std::getenv("RW_SHOT_DIR");
    for (int scene : {5, 6}) {
        GunRig r(scene);
        render::OffscreenRenderer drawer(RW_CONTENT_DIR);
        int n = 0;
        // Numbers follow play order and are padded below ten, so scene 5 runs from
        // gun5-00-start.png to gun5-14-robot-jump.png.
        auto shot = [&](const std::string& stage) {
            std::string error;
            if (dir) {
                std::string file = std::string(dir) + "/gun" + std::to_string(scene) + "-" + (n < 10 ? "0" : "") +
                                   std::to_string(n) + "-" + stage + ".png";
                EXPECT_TRUE(drawer.screenshot(r.g.rt(), file, error)) << error;
            } else {
                drawer.renderNow(r.g.rt());
            }
            ++n;
        };
        shot("start");
        // The final false keeps the part held, so the picture catches it in the air before the
        // release below.
        r.g.drag(r.part(0)->position(), r.part(0)->position() + eng::Vec3{1.5f, 2, 0}, 6, false);
        shot("lifted");
        r.g.releaseAt(r.part(0)->position());
        r.placePart(0);
        r.placePart(1);
        shot("two-placed");
        for (int i = 2; i <= r.lastPart(); ++i) r.placePart(i);
        r.g.frames(32);
        shot("pipe-ready");
        r.g.pressAt(r.pipe()->position());
        r.g.moveTo(r.pipeSprayingAt(0));
        r.g.frames(45);
        shot("spraying-first");
        // The part's collider switching off marks it as sprayed; the 200-frame cap keeps a stuck
        // part from hanging the test.
        for (int f = 0; f < 200 && GunRig::colliderOn(r.colouring(0)); ++f) r.g.frame();
        r.g.moveTo(r.pipeSprayingAt(1));
        r.g.frames(30);
        shot("spraying-second");
        // Starts again at part 1, which has had only a short spray so far, and finishes it before
        // moving on.
        for (int i = 1; i <= r.lastPart(); ++i) {
            r.g.moveTo(r.pipeSprayingAt(i));
            for (int f = 0; f < 200 && GunRig::colliderOn(r.colouring(i)); ++f) r.g.frame();
        }
        r.g.frames(20);
        shot("sprayed");
        r.g.releaseAt(r.pipe()->position());
        r.g.frames(60);
        shot("sprayed-pipe-gone");
        {
            // The spray is left on as the pipe flies off: all of it must be out of sight.
            eng::Camera* cam = r.g.rt().mainCamera();
            // Half the view's width is orthographicSize times aspect: a size of 5 at aspect 2 puts
            // the edge 10 units left of the camera.
            float left = cam->gameObject()->position().x - cam->orthographicSize * cam->aspect;
            GameObject* spray = r.pipe()->child(0);
            auto* mist = GunRig::sprite(spray);
            // The sprite's right edge lies (1 - pivot.x) of its width from its position: 3 units
            // for width 4 and pivot 0.25.
            EXPECT_LT(spray->position().x + mist->size.x * (1 - mist->pivot.x), left) << "scene " << scene;
            for (const eng::Particle& p : spray->getComponent<eng::ParticleSystem>()->particles())
                EXPECT_LT(p.position.x + p.size / 2, left) << "scene " << scene;
        }
        r.clickNext();
        r.g.frame();
        shot("testing");
        r.g.click(r.handle(1)->path());
        r.g.frames(30);
        shot("handle1-turning");
        r.g.frames(150);
        shot("layer1-filling");
        while (r.level().filling()) r.g.frame();
        r.g.frame();
        shot("layer1-full");
        r.g.click(r.handle(2)->path());
        r.g.frames(150);
        shot("layer2-filling");
        while (r.level().filling()) r.g.frame();
        r.g.frames(30);
        shot("both-full");
        r.g.click("Robot");
        r.g.frames(20);
        shot("robot-jump");
    }
}
