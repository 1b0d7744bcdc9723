#include "engine/Input.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void Input::queue(Event::Kind kind, int finger, Vec2 p) {
    // NaN fails both comparisons, so it is refused too.
    bool located = std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest;
    if (!located && kind != Event::Up) return;
    queue_.push_back({kind, finger, located ? p : Vec2{}, located});
}

void Input::mouseDown(Vec2 p) { queue(Event::Down, -1, p); }
void Input::mouseUp(Vec2 p) { queue(Event::Up, -1, p); }
void Input::mouseMove(Vec2 p) { queue(Event::Move, -1, p); }
void Input::touchDown(int f, Vec2 p) { queue(Event::Down, f, p); }
void Input::touchMove(int f, Vec2 p) { queue(Event::Move, f, p); }
void Input::touchUp(int f, Vec2 p) { queue(Event::Up, f, p); }

void Input::padButton(PadButton b, bool down) {
    static constexpr Key kKeys[] = {Key::Act,  Key::Act,   Key::Up,   Key::Down,
                                    Key::Left, Key::Right, Key::Next, Key::Previous};
    if (b == PadButton::B) {
        if (!down) backKey();
        return;
    }
    Key k = kKeys[static_cast<std::size_t>(b)];
    down ? keyDown(k) : keyUp(k);
}

void Input::padStick(float x, float y) {
    // Past half way presses, back under a third lets go: a stick resting near
    // the threshold does not chatter.
    auto axis = [&](int& side, float v, Key low, Key high) {
        if (!(std::fabs(v) <= 1)) v = 0; // NaN or out of range: let go
        int now = side;
        if (side == 0 || side * v < 1.0f / 3) now = v >= 0.5f ? 1 : v <= -0.5f ? -1 : 0;
        if (now == side) return;
        if (side) keyUp(side < 0 ? low : high);
        if (now) keyDown(now < 0 ? low : high);
        side = now;
    };
    axis(stickX_, x, Key::Left, Key::Right);
    axis(stickY_, y, Key::Down, Key::Up);
}

bool Input::anyKeyPressed() const {
    if (backPressedThisFrame_) return true;
    for (const KeyState& k : keys_)
        if (k.pressed) return true;
    return false;
}

void Input::beginFrame() {
    // Fingers lifted last frame are gone now.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    for (auto& f : fingers_) {
        f.began = false;
        f.last = f.position;
        if (f.liftNext) f.ended = true, f.liftNext = false;
    }
    mouse_.pressed = mouse_.released = false;
    touchPointer_.pressed = touchPointer_.released = false;

    auto findFinger = [&](int id) {
        return std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    };
    for (const Event& e : queue_) {
        if (e.finger < 0) {
            if (e.located) mouse_.position = e.position;
            if (e.kind == Event::Down && !mouse_.down) mouse_.down = mouse_.pressed = true;
            if (e.kind == Event::Up && mouse_.down) {
                mouse_.down = false;
                mouse_.released = true;
            }
            continue;
        }
        auto it = findFinger(e.finger);
        if (e.kind == Event::Down) {
            if (it != fingers_.end() && !it->ended) continue;
            bool anyDown = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ended; });
            if (!multiTouchEnabled && anyDown) continue;
            if (it != fingers_.end()) fingers_.erase(it);
            fingers_.push_back({e.finger, e.position, e.position, true, false});
        } else if (it != fingers_.end() && !it->ended && !it->liftNext) {
            if (e.located) it->position = e.position;
            // A tap within one frame reads Began now and Ended next frame, so
            // readers of touches see both.
            if (e.kind == Event::Up) (it->began ? it->liftNext : it->ended) = true;
        }
    }
    queue_.clear();

    touches_.clear();
    for (const Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.position - f.last;
        t.phase = f.began                                              ? TouchPhase::Began
                  : f.ended                                            ? TouchPhase::Ended
                  : (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                       : TouchPhase::Stationary;
        touches_.push_back(t);
    }

    // The primary touch is the first finger in the list.
    if (!fingers_.empty()) {
        Finger& f = fingers_.front();
        touchPointer_.position = f.position;
        touchPointer_.pressed = f.began || f.pressPending;
        touchPointer_.released = f.ended;
        touchPointer_.held = !f.ended;
        f.pressPending = false;
        // A finger put down as the primary one lifts takes over next frame with its own press.
        if (f.ended)
            for (std::size_t i = 1; i < fingers_.size(); ++i)
                if (!fingers_[i].ended) {
                    fingers_[i].pressPending = fingers_[i].began;
                    break;
                }
    } else {
        touchPointer_.held = false;
    }
    mouse_.held = mouse_.down || mouse_.pressed;

    backReleased_ = backPressedThisFrame_ = backQueued_;
    backQueued_ = false;
    for (KeyState& k : keys_) k.pressed = k.released = false;
    for (const KeyEvent& e : keyQueue_) {
        KeyState& k = keys_[index(e.key)];
        if (e.down && !k.down) k.down = k.pressed = true;
        if (!e.down && k.down) k.down = false, k.released = true;
    }
    keyQueue_.clear();
    for (KeyState& k : keys_) k.held = k.down || k.pressed;
    backSwallowed_ = false;
    coverDone_ = false;
}

bool Input::fingerCaptured(int id) const {
    return std::find(capturedFingers_.begin(), capturedFingers_.end(), id) != capturedFingers_.end();
}

void Input::cover(bool covered) {
    if (coverDone_) return; // once a frame: the state below is this frame's
    coverDone_ = true;
    if (covered && backReleased_) backSwallowed_ = true, backReleased_ = false;

    // The mouse: `down` stays as it is, since the next frame is built from it.
    bool mouseActive = mouse_.pressed || mouse_.held || mouse_.released;
    if (!mouseActive) {
        mouseCaptured_ = false;
    } else if (covered && !mouseCaptured_ && !mouse_.pressed) {
        // The game saw this press in an earlier frame: it ends here for the game.
        mouse_.released = true;
        mouse_.held = false;
        mouseCaptured_ = mouse_.down;
    } else if (mouseCaptured_ || covered) {
        mouse_.pressed = mouse_.held = mouse_.released = false;
        mouseCaptured_ = mouse_.down;
    }

    // Fingers, in the same order as touches_.
    bool primaryHidden = false, primaryEnded = false;
    std::vector<Touch> shown;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        const Finger& f = fingers_[i];
        Touch t = touches_[i];
        bool hidden = false, endedHere = false;
        if (fingerCaptured(f.id)) {
            hidden = true;
        } else if (covered && t.phase == TouchPhase::Began) {
            capturedFingers_.push_back(f.id);
            hidden = true;
        } else if (covered && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            capturedFingers_.push_back(f.id);
            t.phase = TouchPhase::Ended;
            endedHere = true;
        }
        if (f.ended) std::erase(capturedFingers_, f.id);
        if (i == 0) primaryHidden = hidden, primaryEnded = endedHere;
        if (!hidden) shown.push_back(t);
    }
    std::erase_if(capturedFingers_, [&](int id) {
        return std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    });
    touches_ = std::move(shown);

    // The primary touch follows its finger; a press the game has not seen yet
    // (one taking over from a lifted finger) is hidden rather than ended.
    if (primaryHidden || (primaryEnded && touchPointer_.pressed)) {
        touchPointer_.pressed = touchPointer_.held = touchPointer_.released = false;
    } else if (primaryEnded) {
        touchPointer_.held = false;
        touchPointer_.released = true;
    }
}

} // namespace eng
