/*
 * Plays keyframed states by sampling their tracks and writing the values to target objects. play
 * picks a state and, on an active animator, shows its first pose, after capture has saved the
 * untouched values that reset puts back. In each frame the system collects the enabled animators
 * and calls advance, which moves the time, writes the pose and then fires the events passed. play
 * and reset raise a generation counter, by which advance notices that an event changed the state
 * under it.
 */
#include "engine/Animation.hpp"

#include "engine/Sprite.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace eng {

// ---- playing ----------------------------------------------------------------

const AnimState* Animator::findState(const std::string& name) const {
    for (const AnimState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::string Animator::currentState() const { return current_ >= 0 ? states[current_].name : std::string(); }

void Animator::start() {
    if (!played_ && !defaultState.empty()) play(defaultState);
}

void Animator::play(const std::string& stateName) {
    int index = -1;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) index = static_cast<int>(i);
    if (index < 0) {
        // Once per name: a level may ask every frame.
        if (reportedUnknown_.insert(stateName).second)
            runtime().log().error("Animator on '" + gameObject()->name + "' has no state '" + stateName + "'",
                                  gameObject());
        return;
    }
    // Must run before the first pose is written, or reset would restore animated values instead of
    // the originals.
    capture();
    played_ = true;
    current_ = index;
    time_ = 0;
    finished_ = false;
    ++generation_;
    if (isActiveAndEnabled()) evaluate();
}

void Animator::reset() {
    for (const Captured& c : initial_)
        if (GameObject* o = runtime().findObject(c.target)) {
            // A fresh track has x, y and z all true, so the whole saved vector goes back even if
            // the animation drove one axis.
            AnimTrack all;
            all.property = c.property;
            write(*o, all, c.value);
        }
    current_ = -1;
    time_ = 0;
    finished_ = false;
    ++generation_;
    if (!defaultState.empty() && findState(defaultState)) play(defaultState);
}

void Animator::advance(float dt) {
    if (current_ < 0 || finished_ || !isActiveAndEnabled()) return;
    dt *= speed;
    // The test also holds for a negative speed, so states do not run backwards, and for NaN.
    if (!(dt > 0)) return; // a stopped clock holds the pose and fires nothing

    const AnimState& s = states[current_];
    // Events passed in this step, in order. A pass covers [from, to); the end
    // of a state counts as inside its last pass, so each event fires once a pass.
    std::vector<const AnimEvent*> due;
    auto collect = [&](float from, float to, bool includeEnd) {
        for (const AnimEvent& e : s.events)
            if (e.time >= from && (e.time < to || (includeEnd && e.time <= to))) due.push_back(&e);
    };
    float t = time_ + dt;
    if (!s.loop) {
        if (t >= s.length) {
            collect(time_, s.length, true);
            t = s.length;
            finished_ = true;
        } else {
            collect(time_, t, false);
        }
    } else {
        float from = time_;
        // With length 1, time 0.9 and a step of 0.3, t starts at 1.2: one pass collects 0.9 to 1
        // with the end included, then from is 0 and t is 0.2, which leaves 0 up to 0.2 for the
        // last call.
        for (int passes = 0; t >= s.length && passes < 1000; ++passes) {
            collect(from, s.length, true);
            t -= s.length;
            from = 0;
        }
        if (t >= s.length) t = std::fmod(t, s.length); // absurd steps: skip whole passes
        collect(from, t, false);
    }
    time_ = t;
    evaluate();

    // An event may play another state or reset; the rest of this step's events then lapse.
    unsigned generation = generation_;
    // The pose and time are already stored, so a called method sees the new values. due points
    // into the state's event list, so such a method must not add or remove events there.
    for (const AnimEvent* e : due) {
        e->call.invoke();
        if (generation_ != generation) break;
    }
}

// ---- values -----------------------------------------------------------------

AnimKey Animator::sample(const AnimTrack& track, float t) const {
    // Keys must be present and in time order. The two early returns hold the end keys outside
    // their range and let the search below stop within the list.
    const auto& k = track.keys;
    if (t <= k.front().time) return k.front();
    if (t >= k.back().time) return k.back();
    std::size_t i = 1;
    while (k[i].time < t) ++i;
    const AnimKey& a = k[i - 1];
    const AnimKey& b = k[i];
    // Stepped properties keep the earlier key; for a key between the ends, the new value shows
    // once t is past its time.
    if (track.property == AnimProperty::Active || track.property == AnimProperty::Sprite) return a;
    float span = b.time - a.time;
    // Keys at 1 and 3 with t = 1.5 give u = 0.25, so a value going from 0 to 8 reads 2.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    AnimKey out = a;
    out.vec = lerp(a.vec, b.vec, u);
    out.color = lerp(a.color, b.color, u);
    return out;
}

AnimKey Animator::read(GameObject& o, AnimProperty p) const {
    AnimKey v;
    switch (p) {
    case AnimProperty::Position: v.vec = o.position(); break;
    case AnimProperty::LocalPosition: v.vec = o.localPosition; break;
    case AnimProperty::Rotation: v.vec = o.localEulerAngles; break;
    case AnimProperty::Scale: v.vec = o.localScale; break;
    case AnimProperty::Active: v.flag = o.activeSelf(); break;
    case AnimProperty::Color:
        // Where an object has both components, the SpriteRenderer wins. write must use the same
        // order, or reset would put the value back on the wrong one.
        if (auto* r = o.getComponent<SpriteRenderer>()) v.color = r->color;
        else if (auto* i = o.getComponent<Image>()) v.color = i->color;
        break;
    case AnimProperty::Sprite:
        if (auto* r = o.getComponent<SpriteRenderer>()) v.sprite = r->sprite;
        else if (auto* i = o.getComponent<Image>()) v.sprite = i->sprite;
        break;
    }
    return v;
}

void Animator::write(GameObject& o, const AnimTrack& track, const AnimKey& v) const {
    auto mix = [&](Vec3 cur) {
        return Vec3{track.x ? v.vec.x : cur.x, track.y ? v.vec.y : cur.y, track.z ? v.vec.z : cur.z};
    };
    switch (track.property) {
    case AnimProperty::Position: o.setPosition(mix(o.position())); break;
    case AnimProperty::LocalPosition: o.localPosition = mix(o.localPosition); break;
    case AnimProperty::Rotation: o.localEulerAngles = mix(o.localEulerAngles); break;
    case AnimProperty::Scale: o.localScale = mix(o.localScale); break;
    case AnimProperty::Active: o.setActive(v.flag); break;
    case AnimProperty::Color:
        if (auto* r = o.getComponent<SpriteRenderer>()) r->color = v.color;
        else if (auto* i = o.getComponent<Image>()) i->color = v.color;
        break;
    case AnimProperty::Sprite:
        if (auto* r = o.getComponent<SpriteRenderer>()) r->sprite = v.sprite;
        else if (auto* i = o.getComponent<Image>()) i->sprite = v.sprite;
        break;
    }
}

void Animator::capture() {
    if (captured_) return;
    // Set once and kept after reset, so tracks added later are not saved.
    captured_ = true;
    for (const AnimState& s : states)
        for (const AnimTrack& t : s.tracks) {
            bool seen = std::any_of(initial_.begin(), initial_.end(), [&](const Captured& c) {
                return c.target == t.targetId && c.property == t.property;
            });
            if (seen) continue;
            if (GameObject* o = runtime().findObject(t.targetId))
                initial_.push_back({t.targetId, t.property, read(*o, t.property)});
        }
}

void Animator::evaluate() {
    if (current_ < 0) return;
    for (const AnimTrack& t : states[current_].tracks)
        if (GameObject* o = runtime().findObject(t.targetId)) write(*o, t, sample(t, time_));
}

namespace {
std::atomic<int> liveAnimators{0};
} // namespace

// Held as a member, this counter follows an Animator through construction, copying and
// destruction; a move falls back to the copy constructor and is counted too.
Animator::Counted::Counted() { ++liveAnimators; }
Animator::Counted::Counted(const Counted&) { ++liveAnimators; }
Animator::Counted::~Counted() { --liveAnimators; }
int Animator::count() { return liveAnimators.load(); }

void AnimationSystem::tick(Runtime& runtime, float scaledDelta) {
    if (Animator::count() == 0) return; // a scene of many objects and no animation walks none of them
    // Collected first and stepped afterwards, since an event may change the objects being walked.
    // The ids are kept beside the pointers because a pointer may not be touched until its owner is
    // found to exist.
    std::vector<ObjectId> owners;
    std::vector<Animator*> animators;
    runtime.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* a = componentAs<Animator>(c.get()); a && a->enabled()) {
                animators.push_back(a);
                owners.push_back(o.id());
            }
    });
    // Events may switch objects off or destroy them; check each one again.
    for (std::size_t i = 0; i < animators.size(); ++i)
        if (runtime.findObject(owners[i]))
            animators[i]->advance(animators[i]->unscaledTime ? runtime.time().unscaledDeltaTime() : scaledDelta);
}

} // namespace eng
