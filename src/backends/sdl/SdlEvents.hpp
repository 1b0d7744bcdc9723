#pragma once
// SDL's events as the engine's input: window pixels (origin top left) and
// touch coordinates (0..1 over the window) become engine pixels (origin
// bottom left), SDL's finger ids become small ids.
#include "engine/Input.hpp"
#include "engine/Math.hpp"

#include <SDL.h>

#include <map>
#include <vector>

namespace sdl {

// What the window itself must do about an event.
enum class WindowAction { None, Quit, ToggleOverlay, ToggleFullscreen, AwayChanged };

class EventFeed {
public:
    // `output`: the drawing's size in pixels; `windowW/H`: the window's size
    // in the units of its mouse events (they differ on high-density screens).
    void setSizes(eng::Vec2 output, int windowW, int windowH);
    // Keys: arrows, Tab and Shift+Tab move the focus ring, Enter and Space
    // act, Escape is the back key; F11 and Alt+Enter ask for full screen, F1
    // for the debug overlay. Gamepads: the d-pad or left stick, A, B, Start
    // and Back (Input::padButton). Focus lost or minimised makes the window away.
    WindowAction feed(const SDL_Event& e, eng::Input& in);
    // The player cannot see the window: it has lost the focus or is minimised.
    bool away() const { return !focused_ || minimised_; }
    // Opens every gamepad already plugged in (others open as they arrive).
    void openGamepads();
    ~EventFeed();
    // After a frame's events: ids of fingers lifted in it may be given out
    // again. Not sooner, or a lift and a new touch in one frame would share
    // an id and the lift would be lost.
    void endEvents() { lifted_.clear(); }

private:
    eng::Vec2 fromWindow(float x, float y) const;
    eng::Vec2 fromTouch(float nx, float ny) const;
    int fingerDown(SDL_FingerID f);

    eng::Vec2 out_{1, 1};
    int ww_ = 1, wh_ = 1;
    std::map<SDL_FingerID, int> fingers_;
    std::vector<int> lifted_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    float stickX_ = 0, stickY_ = 0;
    bool focused_ = true, minimised_ = false;
};

} // namespace sdl
