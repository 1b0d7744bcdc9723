// Reading an Animator's states, tracks and events from scene files.
#include "engine/Animation.hpp"

#include "engine/Registry.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>

namespace eng {

void readArtName(std::string& out, const Json& j, LoadContext& ctx, const std::string& path);

namespace {

// Compares the whole name, case included. On false, out keeps its old value, so the caller has to
// test the result before using it.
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

// Turns a misspelt key into a load error: a state with "lop" fails at that key instead of loading
// as if "loop" had been left out. Here and in the readers below, the code relies on ctx.fail not
// returning, since it goes on to use the very value it has just tested.
void onlyKeys(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) ctx.fail(path, "expected an object");
    for (const auto& item : j.items()) {
        // Named, not a structured binding: clang 14 cannot capture one in a lambda.
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end())
            ctx.fail(path + "/" + key, "unknown key '" + key + "'");
    }
}

// Reads the value half of a key; the first key of a track fixes its shape.
void readValue(AnimTrack& track, AnimKey& key, const Json& v, bool first, LoadContext& ctx, const std::string& path) {
    // The three cases that return hold no vector, so they skip the axis check at the end and leave
    // the track's x, y and z flags as they were.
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
            ctx.fail(path, track.property == AnimProperty::Rotation ? "expected an angle about z or [x, y, z] degrees"
                                                                    : "expected [x, y] or [x, y, z]");
        n = static_cast<int>(v.size());
        // Starts at zero so that a key of two numbers still has a defined z of 0.
        float c[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) c[i] = detail::readFloat(v[i], ctx, path + "/" + std::to_string(i));
        key.vec = {c[0], c[1], c[2]};
    }
    // The count of numbers decides which axes are marked: a bare angle (n = 1) gives z alone, [x,
    // y] (n = 2) gives x and y without z, and [x, y, z] (n = 3) gives all three.
    bool x = n >= 2, y = n >= 2, z = n != 2;
    // The flags belong to the track and not to each key, so all its keys must agree: after a first
    // key of [1, 2], a key of [1, 2, 3] fails because it would bring a z the track does not have.
    if (first) {
        track.x = x, track.y = y, track.z = z;
    } else if (track.x != x || track.y != y || track.z != z) {
        ctx.fail(path, "every key of a track needs the same form as its first key");
    }
}

// The property is read before the keys, whatever their order in the file, because readValue picks
// the kind of value to expect from t.property.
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
    // readState calls keys.back() on every track, so an empty list must not get past this point.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        ctx.fail(path + "/keys", "a track needs at least one key [time, value]");
    const Json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string kp = path + "/keys/" + std::to_string(i);
        if (!keys[i].is_array() || keys[i].size() != 2) ctx.fail(kp, "expected [time, value]");
        AnimKey k;
        k.time = detail::readFloat(keys[i][0], ctx, kp + "/0");
        if (k.time < 0) ctx.fail(kp + "/0", "a key time cannot be negative");
        // Only a step back in time fails: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 stops at the third
        // key.
        if (i > 0 && k.time < t.keys.back().time) ctx.fail(kp + "/0", "keys must be in time order");
        readValue(t, k, keys[i][1], i == 0, ctx, kp + "/1");
        t.keys.push_back(std::move(k));
    }
    return t;
}

// The names an event was written with, held until the deferred step in readStates can look up its
// receiver. The path is the event's place in the file, for the error raised there.
struct PendingEvent {
    std::string type, method;
    std::string path;
};

// Reads tracks and events before the length, since both the default length and the check of a
// given one need the latest time among them. Each event also adds one entry to pending, in the
// same order as s.events.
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
    // Looking at the last key of each track is enough, because readTrack has made sure the keys
    // are in time order.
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
            // Type and method need only the registry, so a wrong name is reported here; finding
            // the component itself has to wait for the scene's objects.
            const TypeInfo* info = Registry::instance().find(p.type);
            if (!info) ctx.fail(ep + "/component", "unknown component type '" + p.type + "'");
            auto m = info->methods.find(p.method);
            if (m == info->methods.end()) ctx.fail(ep + "/method", "'" + p.type + "' has no method '" + p.method + "'");
            // This points into the registry's own entry, which must stay in place for as long as
            // the state is used.
            e.call.method = &m->second;
            bool hasArg = es[i].contains("arg");
            // Without an "arg" this is a null value, which is neither boolean nor integer, so a
            // missing argument fails in the same checks below as one of the wrong type.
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
            // Events stretch the state as keys do: with the last key at 1 and an event at 1.5, the
            // default length is 1.5, and a given length of 1.2 is refused.
            lastKey = std::max(lastKey, e.time);
            s.events.push_back(e);
            // Pushed together with the event, so that both lists share one index.
            pending.push_back(p);
        }
    }
    if (j.contains("length")) {
        s.length = detail::readFloat(j["length"], ctx, path + "/length");
        // Written as a negation so that NaN would be refused as well as zero and negative numbers.
        if (!(s.length > 0)) ctx.fail(path + "/length", "a state's length must be above 0");
        if (lastKey > s.length) ctx.fail(path + "/length", "a key or event lies after the end of the state");
    } else {
        // If every key and event sits at time 0, this gives 0 and the state fails, so a still pose
        // needs an explicit length.
        s.length = lastKey;
        if (!(s.length > 0)) ctx.fail(path, "a state needs a \"length\" above 0 (or keys after time 0)");
    }
    return s;
}

// Works in two passes: readState builds each state from the JSON, then the deferred block fills in
// the track target ids and event receivers. Until that block has run, the states are not ready for
// use.
void readStates(Animator& a, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.fail(path, "expected an array of states");
    a.states.clear();
    std::vector<std::vector<PendingEvent>> pending;
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string sp = path + "/" + std::to_string(i);
        // Added even for a state without events, so that pending[si] belongs to a.states[si].
        pending.emplace_back();
        AnimState s = readState(j[i], ctx, sp, pending.back());
        if (a.findState(s.name)) ctx.fail(sp + "/name", "a second state named '" + s.name + "'");
        a.states.push_back(std::move(s));
    }
    // Targets and event receivers exist only once the whole file is built.
    ctx.defer([&a, &ctx, path, pending] {
        // The block holds the animator and the context by reference, so both must outlive it, and
        // the states must keep their order until it runs. The path and pending lists are copies,
        // as the originals are gone by then.
        GameObject& self = *a.gameObject();
        for (std::size_t si = 0; si < a.states.size(); ++si) {
            AnimState& s = a.states[si];
            for (std::size_t ti = 0; ti < s.tracks.size(); ++ti) {
                AnimTrack& t = s.tracks[ti];
                std::string tp = path + "/" + std::to_string(si) + "/tracks/" + std::to_string(ti);
                // An empty target means the Animator's own object; otherwise the path is followed
                // from that object.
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
                // The loop does not stop at the first match, so with two fitting components the
                // later one in the list receives the event.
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
    registerType<Animator>(
        r, "Animator", +[](TypeBuilder<Animator>& t) {
            t.custom("states", readStates)
                .custom("defaultState",
                        [](Animator& a, const Json& j, LoadContext& ctx, const std::string& p) {
                            // The name is stored now but checked in deferred work, because
                            // "states" may be read after this key. An empty name is accepted
                            // without a check.
                            FieldCodec<std::string>::read(j, a.defaultState, ctx, p);
                            ctx.defer([&a, &ctx, p] {
                                if (!a.defaultState.empty() && !a.findState(a.defaultState))
                                    ctx.fail(p, "no state named '" + a.defaultState + "'");
                            });
                        })
                .field("speed", &Animator::speed)
                .field("unscaledTime", &Animator::unscaledTime);
        });
}

} // namespace eng
