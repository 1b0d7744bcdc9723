/*
 * Plays the scrubbing scene as a child would, with a mouse or a finger on the running game, and
 * checks the dirt, the sponge, the hint, the sound and the Next button. ScrubScene loads the scene
 * and finds its components by object name, and rub() drives the pointer in world coordinates with
 * a frame after each move. Progress, sounds and the button are then read from the state the game
 * has reached.
 */
#include "backends/render/ArtRaster.hpp"
#include "canvas/ScrubProgress.hpp"
#include "canvas/VoskelMasking.hpp"
#include "engine/Ui.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

using testing_support::GameHarness;

namespace {
constexpr int kScrub = 9;

struct ScrubScene {
    GameHarness g;
    // `withManager`: the game manager the loading screen makes, so sounds are heard.
    explicit ScrubScene(bool withManager = false) {
        // The art service has to be in place before startAt, so that it is there when the scene
        // loads.
        g.rt().setService(std::make_shared<eng::ArtImages>(render::svgToBytes()));
        if (withManager) {
            // Kept across scenes so that the manager survives the change to the scrub scene below.
            g.rt().scenes().keepAcrossScenes(g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager")));
            LoadingScene::is_Create = true;
        }
        g.startAt(kScrub);
        g.frame();
    }
    VoskelMasking* canvas() { return g.component<VoskelMasking>("Dirt"); }
    ScrubProgress* progress() { return g.component<ScrubProgress>("Controller"); }
    // Rubs back and forth over the picture with the pointer held, row by row:
    // with the mouse (finger -1) or a finger on a touch screen.
    void rub(int rows, int passesPerRow = 1, int finger = -1) {
        auto& in = g.rt().input();
        auto down = [&](eng::Vec2 p) { finger < 0 ? in.mouseDown(p) : in.touchDown(finger, p); };
        auto move = [&](eng::Vec2 p) { finger < 0 ? in.mouseMove(p) : in.touchMove(finger, p); };
        auto up = [&](eng::Vec2 p) { finger < 0 ? in.mouseUp(p) : in.touchUp(finger, p); };
        down(g.screenOf(eng::Vec3{-2.9f, 1.9f, 0}));
        g.frame();
        for (int r = 0; r < rows; ++r) {
            // Rows spread from 1.9 down to -1.9. The max keeps a single row from dividing by zero,
            // and that row stays at the top.
            const float y = 1.9f - 3.8f * r / std::max(rows - 1, 1);
            for (int p = 0; p < passesPerRow; ++p)
                for (int s = 0; s <= 20; ++s) {
                    // Direction flips with the sum of row and pass. One pass per row gives a
                    // continuous zigzag; with two, row 0 ends on the left and row 1 starts on the
                    // right, so the pointer crosses the picture in a single move.
                    const float x = (r + p) % 2 == 0 ? -2.9f + 5.8f * s / 20 : 2.9f - 5.8f * s / 20;
                    move(g.screenOf(eng::Vec3{x, y, 0}));
                    // One frame per move, so the canvas sees all 21 positions of a pass and not
                    // just the last one.
                    g.frame();
                }
        }
        up(g.screenOf(eng::Vec3{0, 0, 0}));
        g.frame();
    }
};
} // namespace

TEST(ScrubScene, TheDirtIsTheCanvasPicture) {
    ScrubScene s;
    VoskelMasking* c = s.canvas();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width(), 600);
    EXPECT_EQ(c->height(), 400);
    EXPECT_TRUE(c->hasClearingImage());
    EXPECT_FALSE(s.g.find("Canvas/Next")->activeSelf());
    std::size_t opaque = 0;
    for (std::size_t k = 3; k < c->pixelBuffer().size(); k += 4) opaque += c->pixelBuffer()[k] != 0;
    // Three quarters of 240000 pixels is 180000.
    EXPECT_GT(opaque, 600u * 400u * 3 / 4) << "the mud covers most of the car";
}

TEST(ScrubScene, RubbingWithTheSpongeCleansAndShowsNext) {
    ScrubScene s;
    s.rub(10, 2);
    EXPECT_TRUE(s.progress()->done()) << "latest progress " << s.progress()->latest();
    EXPECT_TRUE(s.g.find("Canvas/Next")->activeSelf());
    // The sponge floats back to its place once let go.
    s.g.frames(60);
    EXPECT_NEAR(s.g.find("Sponge")->position().x, 5.2f, 1e-3);

    s.g.click("Canvas/Next");
    // The button does not open scene 2 directly: it stores the index and goes to build index 0.
    EXPECT_EQ(LoadingScene::sceneIndex, 2);
    EXPECT_EQ(s.g.rt().scenes().activeBuildIndex(), 0);
}

TEST(ScrubScene, ALittleRubbingIsNotEnough) {
    ScrubScene s;
    // A single row wipes only a band along the top of the picture.
    s.rub(1);
    EXPECT_FALSE(s.progress()->done());
    EXPECT_FALSE(s.g.find("Canvas/Next")->activeSelf());
}

TEST(ScrubScene, AFingerScrubsToo) {
    ScrubScene s;
    s.g.rt().input().touchDown(0, s.g.screenOf(eng::Vec3{1, 1, 0}));
    s.g.frame();
    EXPECT_NEAR(s.g.find("Sponge")->position().x, 1, 1e-3) << "the sponge sits under the finger";
    s.g.rt().input().touchUp(0, s.g.screenOf(eng::Vec3{1, 1, 0}));
    // The switch back to the mouse is checked two frames after the finger lifts.
    s.g.frames(2);
    EXPECT_FALSE(s.canvas()->enableTouch) << "back to the mouse once the finger is lifted";

    s.rub(10, 2, 0);
    EXPECT_TRUE(s.progress()->done()) << "latest progress " << s.progress()->latest();
    EXPECT_TRUE(s.g.find("Canvas/Next")->activeSelf());
}

TEST(ScrubScene, AHandShowsTheRubbingUntilTheChildStarts) {
    ScrubScene s;
    eng::GameObject* hint = s.g.find("RubHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf());
    eng::Vec3 first = hint->position();
    // The hint moves to and fro, so the distance depends on the moment: 24 frames are enough to
    // take it more than one unit away.
    s.g.frames(24);
    EXPECT_GT(eng::distance(first, hint->position()), 1.0f) << "it moves to and fro over the car";
    s.g.click("Canvas/SayAgain"); // a button is not the start
    EXPECT_TRUE(hint->activeSelf());
    s.rub(1);
    EXPECT_FALSE(hint->activeSelf());
    // Two seconds at 60 frames a second, time enough for a hint on a timer to come back.
    s.g.frames(120);
    EXPECT_FALSE(hint->activeSelf()) << "once started, it stays away";
}

TEST(ScrubScene, TheSpongeIsHeardWhileItWipesMudAndNotWhenNothingComesOff) {
    ScrubScene s(true);
    auto rubs = [&] {
        // Collects the frame numbers of the wiping sound anew on each call, so two calls can be
        // compared to see whether more was played.
        std::vector<long> at;
        for (const auto& e : s.g.audio().events)
            if (e.action == "oneShot" && e.clip == "other_22") at.push_back(e.frame);
        return at;
    };
    s.rub(3);
    const std::vector<long> heard = rubs();
    EXPECT_GT(heard.size(), 3u) << "a soft swish again and again while mud comes off";
    for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_GE(heard[i] - heard[i - 1], 15) << "not a buzz";
    // Held still on a spot already wiped: nothing comes off, nothing is heard.
    auto& in = s.g.rt().input();
    const eng::Vec2 p = s.g.screenOf(eng::Vec3{-2.9f, 1.9f, 0});
    in.mouseDown(p);
    s.g.frames(300); // the brush takes a while to wipe a spot clean
    // Counted after the spot has had time to clear, so sounds from the last of its mud do not
    // matter.
    const std::size_t settled = rubs().size();
    // Sixty frames are four times the shortest gap of 15 checked above, so a sound still repeating
    // would have room to show.
    s.g.frames(60);
    in.mouseUp(p);
    s.g.frame();
    EXPECT_EQ(rubs().size(), settled);
}
