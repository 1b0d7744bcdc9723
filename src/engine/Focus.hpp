#pragma once
// Play without a pointer: a ring over what the child can act on, moved by
// arrows and Tab (or stepping by itself in scanning mode), and a key that
// acts by moving a pretend finger. The level code sees the same press, drag
// and release as from a real one; with no key pressed nothing changes.
#include "engine/Camera.hpp"
#include "engine/Math.hpp"

#include <cstdint>
#include <vector>

namespace eng {

class GameObject;
class Runtime;

// One thing the ring can stand on. `point` is where the finger goes down;
// `rect` is what the ring surrounds (both screen pixels, origin bottom left).
struct FocusTarget {
    enum class Kind {
        Press, // pressed while the key is held (a button, a touchable thing, a hold-to-scroll arrow)
        Lift,  // picked up: its places follow
        Place, // where a lifted thing can go
        Rub,   // rubbed all over with the finger held
    };
    GameObject* object = nullptr;
    Kind kind = Kind::Press;
    Vec2 point;
    ScreenRect rect;
    // Place: the finger stays down there (a tool that works while it is held
    // still), until the level ends the drag or another place is chosen.
    bool holdThere = false;
};

// A component that offers the ring the world things it reacts to. While it
// holds a lifted thing it offers only that thing's places.
class FocusSource {
public:
    virtual ~FocusSource() = default;
    virtual void focusTargets(std::vector<FocusTarget>& out) = 0;
};

// A target over a world object: the ring around its collider when that is
// on, else a square about its position; the finger at the middle.
FocusTarget worldFocusTarget(Runtime& runtime, GameObject* object, FocusTarget::Kind kind);

// One-switch scanning, one settings key: 0 (or none) off; else on, stepping
// every that many milliseconds (one of kScanIntervals; any other value on,
// at the default step).
inline constexpr const char* kScanningKey = "Scanning";
inline constexpr int kScanIntervals[] = {1000, 1500, 2000, 3000};
inline constexpr int kDefaultScanInterval = 1500;
// The step of a stored value, or the default when it is not one of kScanIntervals.
int scanIntervalMs(int stored);

class FocusNavigator {
public:
    // After the input has taken the frame's events, before the UI reads them.
    // What it does to the pointer shows from the next frame on.
    void step(Runtime& runtime);

    struct Ring {
        bool shown = false;
        ScreenRect rect;      // eased towards the target, screen pixels
        float pulse = 0;      // 0..1, a slow breath for the drawing
        bool placing = false; // the ring stands among the places of a lifted thing
    };
    const Ring& ring() const { return ring_; }
    // The focused target's object, or null.
    GameObject* focused(Runtime& runtime) const;
    // This frame's targets in screen order (for tests): valid until objects
    // destroyed in the frame go at its end.
    const std::vector<FocusTarget>& targets() const { return targets_; }
    bool scanning() const { return scanning_; }
    // The pretend finger is at work by itself (pressing, lifting, on its way):
    // no new act is taken until it is done.
    bool busy() const { return mode_ == Mode::Pressing || mode_ == Mode::Lifting || mode_ == Mode::Moving; }

private:
    enum class Mode { Browse, Pressing, Lifting, Carrying, Moving, Holding };
    void collect(Runtime& rt);
    void keepFocus();
    void setFocus(int index);
    void stepFocus(int by);
    void moveFocus(Runtime& rt);
    void act(Runtime& rt);
    // True when the back key was used here (a gesture undone, a popup closed).
    bool back(Runtime& rt);
    void press(Runtime& rt, Vec2 at);
    void release(Runtime& rt);
    void startPath(Vec2 to, bool releaseAtEnd, bool holdAtEnd);
    void followPath(Runtime& rt);
    void updateRing(Runtime& rt);

    Mode mode_ = Mode::Browse;
    bool active_ = false; // a key has been used since the last real pointer press
    bool scanning_ = false;
    double nextScanAt_ = 0; // unscaled seconds
    std::vector<FocusTarget> targets_;
    int focus_ = -1;
    uint64_t focusId_ = 0;
    FocusTarget::Kind focusKind_ = FocusTarget::Kind::Press;
    Vec2 lastPoint_; // the ring's last target point, to find a near one when it goes
    Vec2 finger_;    // where the pretend finger is
    Vec2 liftedAt_;  // where a lifted thing was taken
    std::vector<Vec2> path_;
    std::size_t pathAt_ = 0;
    bool releaseAtEnd_ = false, holdAtEnd_ = false;
    int waitFrames_ = 0;
    int emptyPlaces_ = 0;   // frames in a row with no places while carrying
    bool ownPress_ = false; // the next pointer press is ours
    bool placing_ = false;  // this frame's targets are the places of a lifted thing
    Ring ring_;
};

} // namespace eng
