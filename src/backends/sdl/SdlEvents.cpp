#include "backends/sdl/SdlEvents.hpp"

#include <algorithm>

namespace sdl {

namespace {

// Fingers on a touch screen only: a laptop's touchpad reports its own
// coordinates, not the window's, and mouse-made touches are the mouse.
bool onScreen(const SDL_TouchFingerEvent& t) {
    if (t.touchId == SDL_MOUSE_TOUCHID) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true; // made-up events (tests): no devices to ask
    SDL_TouchDeviceType type = SDL_GetTouchDeviceType(t.touchId);
    return type != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE && type != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

} // namespace

void EventFeed::setSizes(eng::Vec2 output, int windowW, int windowH) {
    out_ = output;
    ww_ = std::max(windowW, 1), wh_ = std::max(windowH, 1);
}

eng::Vec2 EventFeed::fromWindow(float x, float y) const {
    return {x * out_.x / static_cast<float>(ww_), out_.y - y * out_.y / static_cast<float>(wh_)};
}

eng::Vec2 EventFeed::fromTouch(float nx, float ny) const { return {nx * out_.x, (1 - ny) * out_.y}; }

int EventFeed::fingerDown(SDL_FingerID f) {
    // A finger already down keeps its id (a repeated down must not strand it).
    if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
    auto taken = [&](int id) {
        return std::any_of(fingers_.begin(), fingers_.end(), [&](auto& p) { return p.second == id; }) ||
               std::find(lifted_.begin(), lifted_.end(), id) != lifted_.end();
    };
    int id = 0;
    while (taken(id)) ++id;
    return fingers_[f] = id;
}

WindowAction EventFeed::feed(const SDL_Event& e, eng::Input& in) {
    switch (e.type) {
    case SDL_QUIT: return WindowAction::Quit;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches come as finger events; SDL's copies of them as a mouse are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) in.mouseDown(fromWindow(e.button.x, e.button.y));
        else in.mouseUp(fromWindow(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) in.mouseMove(fromWindow(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
        if (onScreen(e.tfinger)) in.touchDown(fingerDown(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
            in.touchMove(it->second, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
            in.touchUp(it->second, fromTouch(e.tfinger.x, e.tfinger.y));
            lifted_.push_back(it->second);
            fingers_.erase(it);
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) return WindowAction::ToggleOverlay;
        break;
    case SDL_KEYUP:
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
            in.backKey();
        break;
    default: break;
    }
    return WindowAction::None;
}

} // namespace sdl
