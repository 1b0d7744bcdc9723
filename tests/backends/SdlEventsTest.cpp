// The window's events as the engine sees them, from hand-made SDL events
// (no display needed).
#include "backends/sdl/SdlEvents.hpp"

#include <gtest/gtest.h>

namespace {

// A 1280x724 drawing in a window half that size in its own units (a
// high-density screen), so both scalings are seen.
struct Feed {
    sdl::EventFeed feed;
    eng::Input in;
    Feed() { feed.setSizes({1280, 724}, 640, 362); }

    sdl::WindowAction send(SDL_Event e) { return feed.feed(e, in); }
    void finger(Uint32 type, SDL_FingerID id, float nx, float ny, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = nx, e.tfinger.y = ny;
        send(e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) e.motion.which = which, e.motion.x = x, e.motion.y = y;
        else e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        send(e);
    }
    sdl::WindowAction key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return send(e);
    }
    void frame() {
        feed.endEvents();
        in.beginFrame();
    }
};

} // namespace

TEST(SdlEvents, TouchAndMouseBecomeBottomLeftEnginePixels) {
    Feed f;
    f.finger(SDL_FINGERDOWN, 1001, 0.25f, 0.1f);
    f.frame();
    ASSERT_EQ(f.in.touchCount(), 1);
    EXPECT_EQ(f.in.touch(0).fingerId, 0) << "SDL's finger ids become small ones";
    EXPECT_EQ(f.in.touch(0).phase, eng::TouchPhase::Began);
    EXPECT_NEAR(f.in.touch(0).position.x, 320, 0.01);
    EXPECT_NEAR(f.in.touch(0).position.y, 724 * 0.9f, 0.01) << "y flipped";

    f.finger(SDL_FINGERDOWN, 2002, 0.5f, 0.5f);
    f.finger(SDL_FINGERMOTION, 1001, 0.5f, 0.1f);
    f.frame();
    ASSERT_EQ(f.in.touchCount(), 2);
    EXPECT_EQ(f.in.touch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(f.in.touch(1).fingerId, 1);

    // Window units are half the drawing's pixels here; origin top left.
    f.mouse(SDL_MOUSEBUTTONDOWN, 100, 62);
    f.frame();
    EXPECT_TRUE(f.in.mouseButtonDown());
    EXPECT_NEAR(f.in.mousePosition().x, 200, 0.01);
    EXPECT_NEAR(f.in.mousePosition().y, 724 - 124, 0.01);
}

TEST(SdlEvents, MouseMadeFromTouchAndTouchMadeFromTheMouseAreIgnored) {
    Feed f;
    f.mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID);
    f.mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    f.finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    f.frame();
    EXPECT_FALSE(f.in.mouseButton());
    EXPECT_EQ(f.in.touchCount(), 0);
    EXPECT_FALSE(f.in.pointerHeld());
}

TEST(SdlEvents, AFingerLiftedAsAnotherTouchesInOneFrameKeepsItsRelease) {
    Feed f;
    f.finger(SDL_FINGERDOWN, 1001, 0.2f, 0.5f);
    f.frame();
    // One finger up, another down before the next frame.
    f.finger(SDL_FINGERUP, 1001, 0.2f, 0.5f);
    f.finger(SDL_FINGERDOWN, 2002, 0.8f, 0.5f);
    f.frame();
    ASSERT_EQ(f.in.touchCount(), 2);
    EXPECT_EQ(f.in.touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(f.in.pointerReleased());
    EXPECT_EQ(f.in.touch(1).phase, eng::TouchPhase::Began);
    EXPECT_NE(f.in.touch(1).fingerId, f.in.touch(0).fingerId);

    // A repeated down of a finger already on the screen does not strand it.
    f.finger(SDL_FINGERDOWN, 2002, 0.8f, 0.5f);
    f.finger(SDL_FINGERUP, 2002, 0.8f, 0.5f);
    f.frame();
    f.frame();
    EXPECT_EQ(f.in.touchCount(), 0);
}

TEST(SdlEvents, OnlyTheFirstFingerWithMultiTouchOff) {
    Feed f;
    f.in.multiTouchEnabled = false;
    f.finger(SDL_FINGERDOWN, 1, 0.2f, 0.5f);
    f.finger(SDL_FINGERDOWN, 2, 0.8f, 0.5f);
    f.frame();
    ASSERT_EQ(f.in.touchCount(), 1);
    EXPECT_NEAR(f.in.touch(0).position.x, 256, 0.01);
    f.finger(SDL_FINGERUP, 1, 0.2f, 0.5f);
    f.finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f);
    f.frame();
    f.frame();
    EXPECT_EQ(f.in.touchCount(), 0) << "the second finger stays unseen after the first lifts";
}

TEST(SdlEvents, BackKeysOverlayKeyAndClose) {
    Feed f;
    for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        f.key(SDL_KEYDOWN, code);
        f.frame();
        EXPECT_FALSE(f.in.backReleased()) << "on release, not press";
        f.key(SDL_KEYUP, code);
        f.frame();
        EXPECT_TRUE(f.in.backReleased()) << code;
    }
    EXPECT_EQ(f.key(SDL_KEYDOWN, SDL_SCANCODE_F1), sdl::WindowAction::ToggleOverlay);
    EXPECT_EQ(f.key(SDL_KEYDOWN, SDL_SCANCODE_F1, true), sdl::WindowAction::None) << "a held key toggles once";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(f.send(quit), sdl::WindowAction::Quit);
}
