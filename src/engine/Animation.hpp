#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"

#include <set>
#include <string>
#include <vector>

namespace eng {

// What a track drives on its target object.
enum class AnimProperty { Position, LocalPosition, Rotation, Scale, Color, Active, Sprite };

struct AnimKey {
    float time = 0;
    Vec3 vec;           // position, local position, Euler angles, scale
    Color color;        // colour of the target's SpriteRenderer or Image
    bool flag = false;  // active
    std::string sprite; // art name
};

struct AnimTrack {
    std::string target; // child path below the animator's object; "" is the object itself
    AnimProperty property = AnimProperty::LocalPosition;
    // Vector keys given with two numbers leave z alone; a rotation given as one
    // number turns about z only.
    bool x = true, y = true, z = true;
    std::vector<AnimKey> keys; // in time order
    ObjectId targetId = 0;     // resolved when the scene is built
};

// A method of a component on the animator's own object, called when the
// playhead passes `time`.
struct AnimEvent {
    float time = 0;
    MethodBinding call;
};

struct AnimState {
    std::string name;
    bool loop = false;
    float length = 0; // seconds; a once state holds its last pose from here
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

// Plays named keyframed states on its object and children. Numbers between
// keys are interpolated linearly; active flags and sprites step. It advances
// on scaled time only while enabled and active, so a stopped clock holds it.
class Animator : public Component {
public:
    std::vector<AnimState> states;
    std::string defaultState; // played on start unless something was played before
    float speed = 1;
    bool unscaledTime = false; // runs on while the game is paused or held (an advert's clip)

    // Starts a state from its beginning. An unknown name is logged once and ignored.
    void play(const std::string& stateName);
    // Puts every animated value back as it was before the first play, then
    // restarts the default state (if there is one).
    void reset();

    const AnimState* findState(const std::string& name) const;
    bool hasState(const std::string& name) const { return findState(name) != nullptr; }
    // Empty when no state is playing.
    std::string currentState() const;
    float stateTime() const { return time_; }
    // A state is set and, for a once state, has not reached its end.
    bool isPlaying() const { return current_ >= 0 && !finished_; }

    // One step of `dt` seconds of scaled time (the animation system calls this).
    void advance(float dt);

    void start() override;

    // Animators in existence (in any runtime): with none, a frame looks for none.
    static int count();

private:
    struct Counted {
        Counted();
        Counted(const Counted&);
        ~Counted();
        Counted& operator=(const Counted&) = default;
    } counted_;
    struct Captured {
        ObjectId target;
        AnimProperty property;
        AnimKey value;
    };
    void capture();
    void evaluate();
    void apply(const AnimTrack& track, const AnimKey& value) const;
    AnimKey sample(const AnimTrack& track, float t) const;
    AnimKey read(GameObject& o, AnimProperty p) const;
    void write(GameObject& o, const AnimTrack& track, const AnimKey& v) const;

    int current_ = -1;
    float time_ = 0;
    bool finished_ = false;
    bool played_ = false;
    unsigned generation_ = 0;
    bool captured_ = false;
    std::vector<Captured> initial_;
    std::set<std::string> reportedUnknown_;
};

// Steps every active, enabled animator after the tweens of a frame, on scaled
// time unless it asks for unscaled time.
class AnimationSystem : public FrameSystem {
public:
    void tick(Runtime& runtime, float scaledDelta) override;
};

// The object's animator, or null when there is no object or it has none.
inline Animator* animatorOf(const GameObject* o) { return o ? o->getComponent<Animator>() : nullptr; }

} // namespace eng
