// The window's events as the engine sees them, from hand-made SDL events
// (no display needed).
#include "backends/render/Offscreen.hpp"
#include "backends/sdl/SdlEvents.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A 1280x724 drawing in a window half that size in its own units (a
// high-density screen), so both scalings are seen.
struct Feed {
    sdl::EventFeed feed;
    eng::Input in;
    // The drawing's size in pixels comes first, then the window's in its own units. 1280 / 640 is
    // 2, so a mouse at x 100 is expected at pixel 200, while a finger's position is a fraction of
    // the drawing.
    Feed() { feed.setSizes({1280, 724}, 640, 362); }

    // Touches, mouse and keys land in `in`, which the tests read after frame(); what concerns the
    // window comes back at once as the returned action.
    sdl::WindowAction send(SDL_Event e) { return feed.feed(e, in); }
    // `nx` and `ny` run from 0 to 1 with the origin at the top left, as SDL gives them. The
    // default device differs from SDL_MOUSE_TOUCHID, so the event counts as a real finger's.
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
        // SDL_Event is a union and motion and button events are laid out differently, so the
        // fields must be written through the member that matches the type.
        if (type == SDL_MOUSEMOTION) e.motion.which = which, e.motion.x = x, e.motion.y = y;
        else e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        send(e);
    }
    // Sets only the scancode, for keys the feed knows by their place on the keyboard; keySym()
    // sets the key code and modifiers instead.
    sdl::WindowAction key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return send(e);
    }
    sdl::WindowAction keySym(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return send(e);
    }
    sdl::WindowAction window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return send(e);
    }
    // Ends the batch of events, then starts the engine's frame, in that order, so that everything
    // sent since the last call is seen as one frame's input.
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
    // 0.25 of 1280 is 320; below, 0.1 from the top of 724 is 0.9 of it from the bottom, 651.6.
    EXPECT_NEAR(f.in.touch(0).position.x, 320, 0.01);
    EXPECT_NEAR(f.in.touch(0).position.y, 724 * 0.9f, 0.01) << "y flipped";

    f.finger(SDL_FINGERDOWN, 2002, 0.5f, 0.5f);
    // The first finger's move comes after the second's press, yet it must keep index 0 and its id.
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
    // 62 units from the top are 124 pixels, so 600 from the bottom.
    EXPECT_NEAR(f.in.mousePosition().y, 724 - 124, 0.01);
}

// SDL can send a made-up mouse event for a touch and a made-up touch for a mouse, marked by these
// special ids. Taking both would count one press twice.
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
    // The lifted finger still counts for the frame that reports its end, so the new one needs an
    // id of its own.
    ASSERT_EQ(f.in.touchCount(), 2);
    EXPECT_EQ(f.in.touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(f.in.pointerReleased());
    EXPECT_EQ(f.in.touch(1).phase, eng::TouchPhase::Began);
    EXPECT_NE(f.in.touch(1).fingerId, f.in.touch(0).fingerId);

    // A repeated down of a finger already on the screen does not strand it.
    f.finger(SDL_FINGERDOWN, 2002, 0.8f, 0.5f);
    // One release must be enough: had the repeated press made a second touch, that one would still
    // be counted below.
    f.finger(SDL_FINGERUP, 2002, 0.8f, 0.5f);
    f.frame();
    // The first frame reports the release and the second drops the touch.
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
    // 0.2 of 1280, the first finger; the second would be at 1024.
    EXPECT_NEAR(f.in.touch(0).position.x, 256, 0.01);
    f.finger(SDL_FINGERUP, 1, 0.2f, 0.5f);
    // A move of a finger whose press was ignored must not start a touch.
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
    // The action is returned by the event itself, so no frame is needed.
    EXPECT_EQ(f.key(SDL_KEYDOWN, SDL_SCANCODE_F1), sdl::WindowAction::ToggleOverlay);
    EXPECT_EQ(f.key(SDL_KEYDOWN, SDL_SCANCODE_F1, true), sdl::WindowAction::None) << "a held key toggles once";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(f.send(quit), sdl::WindowAction::Quit);
}

TEST(SdlEvents, RingKeysFullScreenAndTheWindowGoingAway) {
    Feed f;
    const std::tuple<SDL_Keycode, Uint16, eng::Key> keys[] = {
        {SDLK_UP, 0, eng::Key::Up},      {SDLK_DOWN, 0, eng::Key::Down},
        {SDLK_LEFT, 0, eng::Key::Left},  {SDLK_RIGHT, 0, eng::Key::Right},
        {SDLK_TAB, 0, eng::Key::Next},   {SDLK_TAB, KMOD_LSHIFT, eng::Key::Previous},
        {SDLK_RETURN, 0, eng::Key::Act}, {SDLK_KP_ENTER, 0, eng::Key::Act},
        {SDLK_SPACE, 0, eng::Key::Act}};
    for (auto [sym, mod, key] : keys) {
        f.keySym(SDL_KEYDOWN, sym, mod);
        f.frame();
        EXPECT_TRUE(f.in.keyPressed(key)) << sym;
        // Sent without modifiers: Tab pressed with Shift must still release Previous, not Next, or
        // Previous would stay held.
        f.keySym(SDL_KEYUP, sym); // Shift may already be up
        f.frame();
        EXPECT_TRUE(f.in.keyReleased(key)) << sym;
    }
    EXPECT_EQ(f.keySym(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), sdl::WindowAction::ToggleFullscreen);
    f.frame();
    EXPECT_FALSE(f.in.keyPressed(eng::Key::Act)) << "Alt+Enter is the window's, not the game's";
    EXPECT_EQ(f.key(SDL_KEYDOWN, SDL_SCANCODE_F11), sdl::WindowAction::ToggleFullscreen);

    // Away while it has no focus or is minimised; back only when neither holds.
    EXPECT_FALSE(f.feed.away());
    // Two causes are tracked but a change is reported only when their combined state flips: losing
    // focus flips it, minimising adds a second cause, regaining focus leaves one, and restoring
    // clears the last.
    EXPECT_EQ(f.window(SDL_WINDOWEVENT_FOCUS_LOST), sdl::WindowAction::AwayChanged);
    EXPECT_EQ(f.window(SDL_WINDOWEVENT_MINIMIZED), sdl::WindowAction::None);
    EXPECT_EQ(f.window(SDL_WINDOWEVENT_FOCUS_GAINED), sdl::WindowAction::None);
    EXPECT_TRUE(f.feed.away()) << "still minimised";
    EXPECT_EQ(f.window(SDL_WINDOWEVENT_RESTORED), sdl::WindowAction::AwayChanged);
    EXPECT_FALSE(f.feed.away());
}

TEST(SdlEvents, GamepadButtonsAndTheLeftStick) {
    Feed f;
    auto button = [&](Uint32 type, Uint8 b) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = b;
        f.send(e);
    };
    auto axis = [&](Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        f.send(e);
    };
    button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    f.frame();
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Act));
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Right));
    // No press came before it: going back hangs on the release alone.
    button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B);
    f.frame();
    EXPECT_TRUE(f.in.backReleased());
    // SDL's vertical axis is negative upwards and reaches -32768, so this is nearly a full push.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); // pushed away from the player: up
    f.frame();
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Up));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    f.frame();
    EXPECT_TRUE(f.in.keyReleased(eng::Key::Up));
}

// A gamepad plugged in as SDL sees one: its buttons reach the game through SDL's own queue.
TEST(SdlEvents, AVirtualGamepadPlaysThroughSdl) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    // Declared before the feed, so it is destroyed after it, and it also runs when an assertion or
    // a skip leaves the test early.
    struct Quit {
        ~Quit() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }
    } quit;
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    Feed f;
    f.feed.openGamepads();
    // SDL finds a joystick by instance id only once it is opened, so a result shows that
    // openGamepads() did it. The pointer is borrowed and not closed here.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the feed opened it";
    // SDL_PollEvent also updates the joysticks, which turns the virtual state set before the call
    // into events; the queue is emptied before the frame begins.
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) f.send(e);
        f.frame();
    };
    // Clears what attaching and opening the gamepad queued, before any button is set.
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    pump();
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Down));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    // Set together with the release above, so one frame must carry both changes.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Act));
    EXPECT_TRUE(f.in.keyReleased(eng::Key::Down));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    pump();
    // Needs a pump after the press: SDL compares states when it updates, so a button set and
    // cleared between two updates would send nothing.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
    pump();
    EXPECT_TRUE(f.in.backReleased());
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32000);
    pump();
    EXPECT_TRUE(f.in.keyPressed(eng::Key::Left));
    SDL_JoystickDetachVirtual(device);
}

TEST(TextCache, AMissingFontIsNamedNotACrash) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    render::TextCache text(target.renderer(), "/nonexistent/fonts/");
    EXPECT_EQ(text.get("Play", 24, true, 0, render::TextCache::Align::Center).texture, nullptr);
    EXPECT_FALSE(text.available());
    // The message must hold the whole path of the font file, not just the folder given.
    EXPECT_NE(text.problem().find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << text.problem();
}
