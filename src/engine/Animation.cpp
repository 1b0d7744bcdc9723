#include "engine/Animation.hpp"

#include "engine/Registry.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void readArtName(std::string& out, const Json& j, LoadContext& ctx, const std::string& path);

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
    for (const AnimEvent* e : due) {
        e->call.invoke();
        if (generation_ != generation) break;
    }
}

// ---- values -----------------------------------------------------------------

AnimKey Animator::sample(const AnimTrack& track, float t) const {
    const auto& k = track.keys;
    if (t <= k.front().time) return k.front();
    if (t >= k.back().time) return k.back();
    std::size_t i = 1;
    while (k[i].time < t) ++i;
    const AnimKey& a = k[i - 1];
    const AnimKey& b = k[i];
    if (track.property == AnimProperty::Active || track.property == AnimProperty::Sprite) return a;
    float span = b.time - a.time;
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

void AnimationSystem::tick(Runtime& runtime, float scaledDelta) {
    std::vector<ObjectId> owners;
    std::vector<Animator*> animators;
    runtime.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* a = dynamic_cast<Animator*>(c.get()); a && a->enabled()) {
                animators.push_back(a);
                owners.push_back(o.id());
            }
    });
    // Events may switch objects off or destroy them; check each one again.
    for (std::size_t i = 0; i < animators.size(); ++i)
        if (runtime.findObject(owners[i])) animators[i]->advance(scaledDelta);
}

// ---- scene files ------------------------------------------------------------

namespace {

bool parseProperty(const std::string& n, AnimProperty& out) {
    static const std::pair<const char*, AnimProperty> names[] = {
        {"position", AnimProperty::Position}, {"localPosition", AnimProperty::LocalPosition},
        {"rotation", AnimProperty::Rotation}, {"scale", AnimProperty::Scale},
        {"color", AnimProperty::Color},       {"active", AnimProperty::Active},
        {"sprite", AnimProperty::Sprite}};
    for (auto& [name, p] : names)
        if (n == name) return out = p, true;
    return false;
}

void onlyKeys(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) ctx.fail(path, "expected an object");
    for (auto& [key, value] : j.items())
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end())
            ctx.fail(path + "/" + key, "unknown key '" + key + "'");
}

// Reads the value half of a key; the first key of a track fixes its shape.
void readValue(AnimTrack& track, AnimKey& key, const Json& v, bool first, LoadContext& ctx, const std::string& path) {
    switch (track.property) {
    case AnimProperty::Active: FieldCodec<bool>::read(v, key.flag, ctx, path); return;
    case AnimProperty::Sprite: readArtName(key.sprite, v, ctx, path); return;
    case AnimProperty::Color: FieldCodec<Color>::read(v, key.color, ctx, path); return;
    default: break;
    }
    int n = 0;
    if (track.property == AnimProperty::Rotation && v.is_number()) {
        n = 1;
        key.vec = {0, 0, detail::readFloat(v, ctx, path)};
    } else {
        if (!v.is_array() || v.size() < 2 || v.size() > 3)
            ctx.fail(path, track.property == AnimProperty::Rotation
                               ? "expected an angle about z or [x, y, z] degrees"
                               : "expected [x, y] or [x, y, z]");
        n = static_cast<int>(v.size());
        float c[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) c[i] = detail::readFloat(v[i], ctx, path + "/" + std::to_string(i));
        key.vec = {c[0], c[1], c[2]};
    }
    bool x = n >= 2, y = n >= 2, z = n != 2;
    if (first) {
        track.x = x, track.y = y, track.z = z;
    } else if (track.x != x || track.y != y || track.z != z) {
        ctx.fail(path, "every key of a track needs the same form as its first key");
    }
}

AnimTrack readTrack(const Json& j, LoadContext& ctx, const std::string& path) {
    onlyKeys(j, {"target", "property", "keys"}, ctx, path);
    AnimTrack t;
    if (j.contains("target")) FieldCodec<std::string>::read(j["target"], t.target, ctx, path + "/target");
    std::string prop;
    if (!j.contains("property")) ctx.fail(path, "a track needs a \"property\"");
    FieldCodec<std::string>::read(j["property"], prop, ctx, path + "/property");
    if (!parseProperty(prop, t.property))
        ctx.fail(path + "/property",
                 "expected \"position\", \"localPosition\", \"rotation\", \"scale\", \"color\", \"active\" or "
                 "\"sprite\"");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        ctx.fail(path + "/keys", "a track needs at least one key [time, value]");
    const Json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string kp = path + "/keys/" + std::to_string(i);
        if (!keys[i].is_array() || keys[i].size() != 2) ctx.fail(kp, "expected [time, value]");
        AnimKey k;
        k.time = detail::readFloat(keys[i][0], ctx, kp + "/0");
        if (k.time < 0) ctx.fail(kp + "/0", "a key time cannot be negative");
        if (i > 0 && k.time < t.keys.back().time) ctx.fail(kp + "/0", "keys must be in time order");
        readValue(t, k, keys[i][1], i == 0, ctx, kp + "/1");
        t.keys.push_back(std::move(k));
    }
    return t;
}

struct PendingEvent {
    std::string type, method;
    std::string path;
};

AnimState readState(const Json& j, LoadContext& ctx, const std::string& path, std::vector<PendingEvent>& pending) {
    onlyKeys(j, {"name", "loop", "length", "tracks", "events"}, ctx, path);
    AnimState s;
    if (!j.contains("name")) ctx.fail(path, "a state needs a \"name\"");
    FieldCodec<std::string>::read(j["name"], s.name, ctx, path + "/name");
    if (s.name.empty()) ctx.fail(path + "/name", "a state needs a name");
    if (j.contains("loop")) FieldCodec<bool>::read(j["loop"], s.loop, ctx, path + "/loop");
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) ctx.fail(path + "/tracks", "expected an array");
        for (std::size_t i = 0; i < j["tracks"].size(); ++i)
            s.tracks.push_back(readTrack(j["tracks"][i], ctx, path + "/tracks/" + std::to_string(i)));
    }
    float lastKey = 0;
    for (const AnimTrack& t : s.tracks) lastKey = std::max(lastKey, t.keys.back().time);
    if (j.contains("events")) {
        const Json& es = j["events"];
        if (!es.is_array()) ctx.fail(path + "/events", "expected an array");
        for (std::size_t i = 0; i < es.size(); ++i) {
            std::string ep = path + "/events/" + std::to_string(i);
            onlyKeys(es[i], {"time", "component", "method", "arg"}, ctx, ep);
            if (!es[i].contains("time") || !es[i].contains("component") || !es[i].contains("method"))
                ctx.fail(ep, "an event needs \"time\", \"component\" and \"method\"");
            AnimEvent e;
            e.time = detail::readFloat(es[i]["time"], ctx, ep + "/time");
            if (e.time < 0) ctx.fail(ep + "/time", "an event time cannot be negative");
            PendingEvent p;
            FieldCodec<std::string>::read(es[i]["component"], p.type, ctx, ep + "/component");
            FieldCodec<std::string>::read(es[i]["method"], p.method, ctx, ep + "/method");
            p.path = ep;
            const TypeInfo* info = Registry::instance().find(p.type);
            if (!info) ctx.fail(ep + "/component", "unknown component type '" + p.type + "'");
            auto m = info->methods.find(p.method);
            if (m == info->methods.end())
                ctx.fail(ep + "/method", "'" + p.type + "' has no method '" + p.method + "'");
            e.call.method = &m->second;
            bool hasArg = es[i].contains("arg");
            const Json& arg = hasArg ? es[i]["arg"] : Json();
            switch (m->second.arg) {
            case ArgKind::None:
                if (hasArg) ctx.fail(ep + "/arg", "'" + p.method + "' takes no argument");
                break;
            case ArgKind::Bool:
                if (!arg.is_boolean()) ctx.fail(ep + "/arg", "'" + p.method + "' takes a boolean \"arg\"");
                e.call.arg = arg.get<bool>();
                break;
            case ArgKind::Int:
                if (!arg.is_number_integer()) ctx.fail(ep + "/arg", "'" + p.method + "' takes an integer \"arg\"");
                e.call.arg = arg.get<int>();
                break;
            }
            lastKey = std::max(lastKey, e.time);
            s.events.push_back(e);
            pending.push_back(p);
        }
    }
    if (j.contains("length")) {
        s.length = detail::readFloat(j["length"], ctx, path + "/length");
        if (!(s.length > 0)) ctx.fail(path + "/length", "a state's length must be above 0");
        if (lastKey > s.length) ctx.fail(path + "/length", "a key or event lies after the end of the state");
    } else {
        s.length = lastKey;
        if (!(s.length > 0)) ctx.fail(path, "a state needs a \"length\" above 0 (or keys after time 0)");
    }
    return s;
}

void readStates(Animator& a, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.fail(path, "expected an array of states");
    a.states.clear();
    std::vector<std::vector<PendingEvent>> pending;
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string sp = path + "/" + std::to_string(i);
        pending.emplace_back();
        AnimState s = readState(j[i], ctx, sp, pending.back());
        if (a.findState(s.name)) ctx.fail(sp + "/name", "a second state named '" + s.name + "'");
        a.states.push_back(std::move(s));
    }
    // Targets and event receivers exist only once the whole file is built.
    ctx.defer([&a, &ctx, path, pending] {
        GameObject& self = *a.gameObject();
        for (std::size_t si = 0; si < a.states.size(); ++si) {
            AnimState& s = a.states[si];
            for (std::size_t ti = 0; ti < s.tracks.size(); ++ti) {
                AnimTrack& t = s.tracks[ti];
                std::string tp = path + "/" + std::to_string(si) + "/tracks/" + std::to_string(ti);
                GameObject* o = t.target.empty() ? &self : self.findPath(t.target);
                if (!o) ctx.fail(tp + "/target", "no child '" + t.target + "' below '" + self.name + "'");
                if ((t.property == AnimProperty::Color || t.property == AnimProperty::Sprite) &&
                    !o->getComponent<SpriteRenderer>() && !o->getComponent<Image>())
                    ctx.fail(tp + "/property", "'" + o->name + "' has no SpriteRenderer or Image to animate");
                t.targetId = o->id();
            }
            for (std::size_t ei = 0; ei < s.events.size(); ++ei) {
                const PendingEvent& p = pending[si][ei];
                const TypeInfo* info = Registry::instance().find(p.type);
                Component* receiver = nullptr;
                for (auto& c : self.components())
                    if (info->isInstance(*c)) receiver = c.get();
                if (!receiver) ctx.fail(p.path + "/component", "'" + self.name + "' has no " + p.type);
                s.events[ei].call.target = receiver;
            }
        }
    });
}

} // namespace

void registerAnimatorType(Registry& r) {
    registerType<Animator>(r, "Animator", +[](TypeBuilder<Animator>& t) {
        t.custom("states", readStates)
            .custom("defaultState",
                    [](Animator& a, const Json& j, LoadContext& ctx, const std::string& p) {
                        FieldCodec<std::string>::read(j, a.defaultState, ctx, p);
                        ctx.defer([&a, &ctx, p] {
                            if (!a.defaultState.empty() && !a.findState(a.defaultState))
                                ctx.fail(p, "no state named '" + a.defaultState + "'");
                        });
                    })
            .field("speed", &Animator::speed);
    });
}

} // namespace eng
