#pragma once
#include "engine/Math.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Screen positions are in pixels with the origin at the bottom left, y up.
// Keys the game acts on, whatever sends them: a keyboard, a gamepad (through
// padButton/padStick) or a switch interface (which sends Space or Enter).
enum class Key { Up, Down, Left, Right, Next, Previous, Act, Count };

// Gamepad buttons, as the backends name them.
enum class PadButton { A, B, Up, Down, Left, Right, Start, Back };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

// Per-frame input state. Backends (and test scripts) push raw events at any
// time; beginFrame() turns what arrived since the last frame into the state
// that components read during the frame.
class Input {
public:
    // Raw events. A point that is not finite or lies farther than kFarthest
    // pixels from the origin is refused: a press or move there is dropped, a
    // release there happens where the pointer last was.
    static constexpr float kFarthest = 1e6f;
    void mouseDown(Vec2 screen);
    void mouseUp(Vec2 screen);
    void mouseMove(Vec2 screen);
    void touchDown(int finger, Vec2 screen);
    void touchMove(int finger, Vec2 screen);
    void touchUp(int finger, Vec2 screen);
    void backKey() { backQueued_ = true; }
    // Keys: a press and a release in one frame read as pressed, held and
    // released in that frame. A repeated down of a held key is ignored.
    void keyDown(Key k) { keyQueue_.push_back({k, true}); }
    void keyUp(Key k) { keyQueue_.push_back({k, false}); }
    // A gamepad: A acts, B is the back key (on its release), the d-pad and
    // Start/Back are arrows and Tab. The stick (x right, y up, -1..1) presses
    // an arrow past half way and lets go of it below a third.
    void padButton(PadButton b, bool down);
    void padStick(float x, float y);

    void beginFrame();

    // While something covers the whole game (a full-screen advert), the game
    // sees no pointer and no back key. Called once a frame, after the UI has
    // read the frame's input and before components do. A contact the game was
    // following ends for it at once (a release where it is); one that comes
    // down while covered stays hidden until it lifts, even after the cover has
    // gone, so the game never sees half a gesture.
    void cover(bool covered);
    // The back key was pressed this frame while covered (the cover may close on it).
    bool backSwallowed() const { return backSwallowed_; }

    // Off: only the first finger down is seen.
    bool multiTouchEnabled = true;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    // The mouse's left button. A finger is a touch, never the mouse.
    bool mouseButtonDown() const { return mouse_.pressed; }
    bool mouseButton() const { return mouse_.held; }
    bool mouseButtonUp() const { return mouse_.released; }
    Vec2 mousePosition() const { return mouse_.position; }

    // Primary pointer: the first touch if a finger is on the screen, otherwise the mouse.
    // It counts as held in the frame of its press.
    bool pointerPressed() const { return primary().pressed; }
    bool pointerHeld() const { return primary().held; }
    bool pointerReleased() const { return primary().released; }
    Vec2 pointerPosition() const { return primary().position; }

    bool backReleased() const { return backReleased_; }
    // Someone acted on this frame's back key (the focus ring): nobody else sees it.
    void consumeBack() { backReleased_ = false; }

    bool keyPressed(Key k) const { return keys_[index(k)].pressed; }
    bool keyHeld(Key k) const { return keys_[index(k)].held; }
    bool keyReleased(Key k) const { return keys_[index(k)].released; }
    // A key or the back key came down this frame.
    bool anyKeyPressed() const;

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    struct KeyState {
        bool pressed = false, held = false, released = false, down = false;
    };
    struct KeyEvent {
        Key key;
        bool down;
    };
    std::vector<KeyEvent> keyQueue_;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    int stickX_ = 0, stickY_ = 0; // -1, 0 or 1: the arrow the stick holds
    bool backPressedThisFrame_ = false;

    struct Pointer {
        bool pressed = false, held = false, released = false, down = false;
        Vec2 position;
    };
    struct Event {
        enum Kind { Down, Move, Up } kind;
        int finger; // -1: the mouse
        Vec2 position;
        bool located = true; // false: a release with a refused point
    };
    void queue(Event::Kind kind, int finger, Vec2 screen);
    struct Finger {
        int id;
        Vec2 position, last;
        bool began = false, ended = false;
        bool liftNext = false;     // lifted in the frame it began: Ended shows the frame after
        bool pressPending = false; // began as the primary finger lifted: its press shows next frame
    };

    const Pointer& primary() const { return touchPointer_.held || touchPointer_.released ? touchPointer_ : mouse_; }
    bool fingerCaptured(int id) const;

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Pointer mouse_;
    Pointer touchPointer_;
    bool backQueued_ = false, backReleased_ = false;
    // Contacts that came down under a cover (or were taken from the game by it).
    bool mouseCaptured_ = false;
    std::vector<int> capturedFingers_;
    bool backSwallowed_ = false;
    bool coverDone_ = false;
};

} // namespace eng
