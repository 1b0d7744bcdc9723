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

enum class WindowAction { None, Quit, ToggleOverlay };

class EventFeed {
public:
    // `output`: the drawing's size in pixels; `windowW/H`: the window's size
    // in the units of its mouse events (they differ on high-density screens).
    void setSizes(eng::Vec2 output, int windowW, int windowH);
    WindowAction feed(const SDL_Event& e, eng::Input& in);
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
};

} // namespace sdl
