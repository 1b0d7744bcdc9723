/*
 * Turns SDL events into calls on the engine's input object and hands back the few that the
 * window's owner must act on. Positions are scaled with the sizes last given to setSizes, so those
 * must be current before events are fed. Finger ids, open gamepads, stick position and focus state
 * persist between events, because a later event often makes sense only with an earlier one. Once a
 * frame's events are fed, endEvents must run, or the ids of lifted fingers stay reserved.
 */
#include "backends/sdl/SdlEvents.hpp"

#include <algorithm>

namespace sdl {

namespace {

// Fingers on a touch screen only: a laptop's touchpad reports its own
// coordinates, not the window's, and mouse-made touches are the mouse.
bool onScreen(const SDL_TouchFingerEvent& t) {
    if (t.touchId == SDL_MOUSE_TOUCHID) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true; // made-up events (tests): no devices to ask
    // Only the two indirect types are turned away, so a device whose type SDL cannot tell still
    // counts as a screen.
    SDL_TouchDeviceType type = SDL_GetTouchDeviceType(t.touchId);
    return type != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE && type != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

// Keys of the focus ring; SDLK_UNKNOWN-like -1 for the others.
int ringKey(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_UP: return static_cast<int>(eng::Key::Up);
    case SDLK_DOWN: return static_cast<int>(eng::Key::Down);
    case SDLK_LEFT: return static_cast<int>(eng::Key::Left);
    case SDLK_RIGHT: return static_cast<int>(eng::Key::Right);
    // Shift is read at the moment of the event, so the press and release of one Tab stroke can
    // give different keys; feed's key-up branch allows for this.
    case SDLK_TAB: return static_cast<int>((k.mod & KMOD_SHIFT) ? eng::Key::Previous : eng::Key::Next);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return static_cast<int>(eng::Key::Act);
    default: return -1;
    }
}

bool padButton(Uint8 b, eng::PadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = eng::PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = eng::PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = eng::PadButton::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = eng::PadButton::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = eng::PadButton::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = eng::PadButton::Right; return true;
    case SDL_CONTROLLER_BUTTON_START: out = eng::PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = eng::PadButton::Back; return true;
    default: return false;
    }
}

} // namespace

EventFeed::~EventFeed() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void EventFeed::openGamepads() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // The index i can shift as pads come and go, while the instance id stays with a connected
        // pad, so the map is keyed by the id. Known ids are skipped because SDL counts opens, and
        // a second open would need a second close.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (pads_.count(id)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_[id] = pad;
    }
}

void EventFeed::setSizes(eng::Vec2 output, int windowW, int windowH) {
    out_ = output;
    // At least 1, since fromWindow divides by both.
    ww_ = std::max(windowW, 1), wh_ = std::max(windowH, 1);
}

// With a 1600x1200 output and an 800x600 window, (200, 150) becomes x = 200 * 1600 / 800 = 400 and
// y = 1200 - 150 * 1200 / 600 = 900.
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
    // The lowest free id wins. With fingers 0 and 1 down, if 0 lifts and another lands in the same
    // frame, the newcomer gets 2; after endEvents, 0 can be given out again.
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
        // Only fingers that onScreen accepted at their press are in the map, so moves and lifts
        // need no second check.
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
    case SDL_KEYDOWN: {
        // A held key repeats its down event; dropping the repeats keeps F11 from flipping full
        // screen back and forth.
        if (e.key.repeat) break;
        const SDL_Scancode code = e.key.keysym.scancode;
        if (code == SDL_SCANCODE_F1) return WindowAction::ToggleOverlay;
        if (code == SDL_SCANCODE_F11) return WindowAction::ToggleFullscreen;
        // Tested before ringKey, which would otherwise turn Alt+Enter into Act.
        const bool enter = e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER;
        if (enter && (e.key.keysym.mod & KMOD_ALT)) return WindowAction::ToggleFullscreen;
        if (int k = ringKey(e.key.keysym); k >= 0) in.keyDown(static_cast<eng::Key>(k));
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) in.backKey();
        // Both of Tab's keys let go: Shift may have been released first.
        if (e.key.keysym.sym == SDLK_TAB) in.keyUp(eng::Key::Next), in.keyUp(eng::Key::Previous);
        else if (int k = ringKey(e.key.keysym); k >= 0) in.keyUp(static_cast<eng::Key>(k));
        break;
    case SDL_CONTROLLERDEVICEADDED: openGamepads(); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // Centres the stick so that a push in force at unplugging does not carry on.
            in.padStick(0, 0);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (eng::PadButton b; padButton(e.cbutton.button, b)) in.padButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // The raw range is -32768 to 32767, so the lowest value divides to just under -1 and needs
        // the clamp.
        const float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
        // Each event carries one axis; the fields remember the other so that both go out together.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = v;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -v; // SDL's y points down
        else break;
        in.padStick(stickX_, stickY_);
        break;
    }
    case SDL_WINDOWEVENT: {
        const bool wasAway = away();
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: break;
        }
        // Losing the focus and then being minimised reports one change, not two, as the window was
        // already away at the second event.
        if (away() != wasAway) return WindowAction::AwayChanged;
        break;
    }
    default: break;
    }
    return WindowAction::None;
}

} // namespace sdl
