/*
 * Reads a JSON list of input events, checks it in full, and plays it into the runtime frame by
 * frame. Parsing throws at the first bad field, so playback can rely on known actions and names.
 * Names stay as text and are looked up at playback in the same tables that parsing checked them
 * against. Targets are turned into screen points only when their event plays, so an object is hit
 * where it is at that moment. The caller applies each frame's events before stepping that frame.
 */
#include "backends/headless/InputScript.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/ContentDir.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace headless {

using nlohmann::json;

namespace {

// "escape" is missing here because scriptKey() handles it apart, as the back action. The error
// text in parse() spells these names out, so a new key must be added there too.
const std::map<std::string, eng::Key>& keyNames() {
    static const std::map<std::string, eng::Key> names{{"up", eng::Key::Up},     {"down", eng::Key::Down},
                                                       {"left", eng::Key::Left}, {"right", eng::Key::Right},
                                                       {"tab", eng::Key::Next},  {"shift-tab", eng::Key::Previous},
                                                       {"enter", eng::Key::Act}, {"space", eng::Key::Act}};
    return names;
}

const std::map<std::string, eng::PadButton>& padNames() {
    static const std::map<std::string, eng::PadButton> names{
        {"a", eng::PadButton::A},         {"b", eng::PadButton::B},         {"dpup", eng::PadButton::Up},
        {"dpdown", eng::PadButton::Down}, {"dpleft", eng::PadButton::Left}, {"dpright", eng::PadButton::Right},
        {"start", eng::PadButton::Start}, {"back", eng::PadButton::Back}};
    return names;
}

// parse() accepts exactly these. In apply() the first and third suspend the runtime, and the other
// two resume it.
const char* const kWindowEvents[] = {"focus-lost", "focus-gained", "minimised", "restored"};

// The actions by name, in the order the error for an unknown one lists them.
const std::pair<const char*, ScriptEvent::Action> kActions[] = {
    {"press", ScriptEvent::Press},     {"move", ScriptEvent::Move},   {"release", ScriptEvent::Release},
    {"tap", ScriptEvent::Tap},         {"back", ScriptEvent::Back},   {"key", ScriptEvent::Key},
    {"keydown", ScriptEvent::KeyDown}, {"keyup", ScriptEvent::KeyUp}, {"pad", ScriptEvent::Pad},
    {"paddown", ScriptEvent::PadDown}, {"padup", ScriptEvent::PadUp}, {"stick", ScriptEvent::Stick},
    {"window", ScriptEvent::Window}};

// "expected "press", "move", ... or "window"".
std::string expectedActions() {
    std::string out = "expected ";
    const std::size_t n = std::size(kActions);
    // Joins with commas and puts "or" before the last entry, the one where i + 1 equals n.
    for (std::size_t i = 0; i < n; ++i)
        out += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + ('"' + std::string(kActions[i].first) + '"');
    return out;
}

} // namespace

// Returns false, with no input sent, for a name that is neither "escape" nor in the table.
bool scriptKey(const std::string& name, eng::Runtime& rt, bool down) {
    if (name == "escape") {
        // A "key" event for escape in frame 10 therefore goes back in frame 11, and a "keydown"
        // alone does nothing yet still counts as a known name.
        if (!down) rt.input().backKey(); // as the window: on the key's release
        return true;
    }
    auto it = keyNames().find(name);
    if (it == keyNames().end()) return false;
    down ? rt.input().keyDown(it->second) : rt.input().keyUp(it->second);
    return true;
}

bool scriptPadButton(const std::string& name, eng::Runtime& rt, bool down) {
    // parse() checks against the same table, so a button from a parsed script is found here.
    auto it = padNames().find(name);
    if (it == padNames().end()) return false;
    rt.input().padButton(it->second, down);
    return true;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    std::string text;
    // Throws the same type as parse(), so that a caller can handle an unreadable file and a
    // malformed one together.
    if (!eng::readWholeFile(file, text)) throw std::runtime_error(file.string() + ": cannot open the input script");
    return parse(text, file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& shown) {
    // Always throws, so the code after a failed check never runs. A message reads like
    // "script.json: /events/3/frame: expected a frame number from 1".
    auto fail = [&](const std::string& path, const std::string& why) {
        throw std::runtime_error(shown + ": " + path + ": " + why);
    };
    // The false argument turns parser exceptions off; malformed text gives a discarded value,
    // which is then reported in this function's own format.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) fail("/", "not valid JSON");
    // The contains() test must come before the lookup, because operator[] on a non-const object
    // would insert a missing key.
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) fail("/events", "expected an array");
    // Whole numbers that fit an int; larger ones would wrap to a small one.
    auto whole = [](const json& v, long long min) {
        // The lower bound is 1 for frames and 0 for fingers. 3.0 is refused because it is stored
        // as a float, and 2147483648 because it is one past the largest int.
        return v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) &&
               v.get<long long>() >= min && v.get<long long>() <= INT32_MAX;
    };
    InputScript s;
    for (std::size_t i = 0; i < j["events"].size(); ++i) {
        const json& e = j["events"][i];
        std::string p = "/events/" + std::to_string(i);
        if (!e.is_object() || !e.contains("frame") || !whole(e["frame"], 1))
            fail(p + "/frame", "expected a frame number from 1");
        ScriptEvent ev;
        ev.frame = e["frame"].get<int>();
        // A missing action, or one that is not text, ends in the same error as an unknown one.
        std::string action = e.contains("action") && e["action"].is_string() ? e["action"].get<std::string>() : "";
        const auto* kind =
            std::find_if(std::begin(kActions), std::end(kActions), [&](const auto& a) { return action == a.first; });
        if (kind == std::end(kActions)) fail(p + "/action", expectedActions());
        ev.action = kind->second;
        // Shared by keys, pad buttons and window events: reads the text field, tests it with the
        // given check and stores it only if it passes.
        auto named = [&](const char* field, auto known, const std::string& expected) {
            std::string v = e.contains(field) && e[field].is_string() ? e[field].get<std::string>() : "";
            if (!known(v)) fail(p + "/" + field, expected);
            ev.name = v;
        };
        switch (ev.action) {
        case ScriptEvent::Key:
        case ScriptEvent::KeyDown:
        case ScriptEvent::KeyUp:
            // The check has to allow "escape" by itself, since the key table does not hold it.
            named(
                "key", [](const std::string& v) { return v == "escape" || keyNames().count(v); },
                "expected one of up, down, left, right, tab, shift-tab, enter, space, escape");
            break;
        case ScriptEvent::Pad:
        case ScriptEvent::PadDown:
        case ScriptEvent::PadUp:
            named(
                "button", [](const std::string& v) { return padNames().count(v) != 0; },
                "expected one of a, b, dpup, dpdown, dpleft, dpright, start, back");
            break;
        case ScriptEvent::Window:
            named(
                "event",
                [](const std::string& v) {
                    // Comparing a std::string with a C string compares the text, not the pointers.
                    return std::find(std::begin(kWindowEvents), std::end(kWindowEvents), v) != std::end(kWindowEvents);
                },
                "expected one of focus-lost, focus-gained, minimised, restored");
            break;
        case ScriptEvent::Stick: {
            const json* v = e.contains("stick") ? &e["stick"] : nullptr;
            // Each axis is checked alone, so [1, 1] passes. Writing the test as "not within 1"
            // also refuses a NaN, which would slip through "greater than 1".
            if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
                !(std::fabs((*v)[0].get<double>()) <= 1) || !(std::fabs((*v)[1].get<double>()) <= 1))
                fail(p + "/stick", "expected [x, y] from -1 to 1");
            ev.stick = {(*v)[0].get<float>(), (*v)[1].get<float>()};
            break;
        }
        default: break;
        }
        // Optional: without it the event keeps -1 and drives the mouse.
        if (e.contains("finger")) {
            if (!whole(e["finger"], 0)) fail(p + "/finger", "expected 0 or more");
            ev.finger = e["finger"].get<int>();
        }
        // Only these four need a place to land; the other actions are complete by now and skip the
        // target.
        const bool pointer = ev.action == ScriptEvent::Press || ev.action == ScriptEvent::Move ||
                             ev.action == ScriptEvent::Release || ev.action == ScriptEvent::Tap;
        if (pointer) {
            auto point = [&](const json& v, const std::string& vp) {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    fail(vp, "expected [x, y]");
                // Compared as doubles, before the values are narrowed to float. The message states
                // the limit in words, so a change to kFarthest must be repeated there.
                for (const json& c : v)
                    if (!(std::fabs(c.get<double>()) <= eng::Input::kFarthest))
                        fail(vp, "expected [x, y] within 1000000 of the origin");
                return eng::Vec2{v[0].get<float>(), v[1].get<float>()};
            };
            // If an event gives several targets, "screen" wins over "world" and "world" over
            // "object". An object's path is not looked up here, because it depends on the scene
            // that is active when the event plays.
            if (e.contains("screen")) {
                ev.at.kind = ScriptTarget::Screen;
                ev.at.point = point(e["screen"], p + "/screen");
            } else if (e.contains("world")) {
                ev.at.kind = ScriptTarget::World;
                ev.at.point = point(e["world"], p + "/world");
            } else if (e.contains("object") && e["object"].is_string()) {
                ev.at.kind = ScriptTarget::Object;
                ev.at.path = e["object"].get<std::string>();
            } else {
                fail(p, "expected \"screen\", \"world\" or \"object\"");
            }
        }
        s.events.push_back(ev);
    }
    return s;
}

// A tap, a key and a pad button come down in their frame and up in the next.
static bool twoFrames(ScriptEvent::Action a) {
    return a == ScriptEvent::Tap || a == ScriptEvent::Key || a == ScriptEvent::Pad;
}

// Includes the frame in which a tap, key or pad button is let go: a tap in frame 10 gives 11. An
// empty script gives 0.
int InputScript::lastFrame() const {
    int last = 0;
    for (auto& e : events) last = std::max(last, e.frame + (twoFrames(e.action) ? 1 : 0));
    return last;
}

// The active scene comes first, so its object hides one with the same path in the keep-alive set.
// Null if neither has it.
static eng::GameObject* findByPath(eng::Runtime& rt, const std::string& path) {
    eng::GameObject* found = nullptr;
    if (auto* s = rt.scenes().activeScene()) found = s->findPath(path);
    if (!found) found = rt.scenes().keepAlive().findPath(path);
    return found;
}

// Writes `screen` only when it returns true. The camera may be null, which matters just for world
// points and for objects without a RectTransform.
bool resolveTarget(eng::Runtime& rt, const ScriptTarget& t, eng::Vec2& screen) {
    eng::Camera* cam = rt.mainCamera();
    switch (t.kind) {
    case ScriptTarget::Screen: screen = t.point; return true;
    case ScriptTarget::World:
        if (!cam) return false;
        screen = cam->worldToScreen(t.point);
        return true;
    case ScriptTarget::Object: {
        eng::GameObject* o = findByPath(rt, t.path);
        if (!o) {
            rt.log().warning("Input script: no object at '" + t.path + "'");
            return false;
        }
        // Interface elements already know their place on screen, so they are tried before the
        // camera is needed.
        if (auto* rect = o->getComponent<eng::RectTransform>()) {
            screen = rect->screenRect().center();
            return true;
        }
        if (!cam) return false;
        // The position is only the fallback, as it can lie off the part that takes clicks: a box
        // from (1, 1) to (3, 2) is hit at (2, 1.5) wherever the object's own position is.
        eng::Vec3 centre = o->position();
        if (auto* col = o->getComponent<eng::BoxCollider2D>(); col && !col->bounds().empty)
            centre = col->bounds().center();
        screen = cam->worldToScreen(centre);
        return true;
    }
    }
    return false;
}

void InputScript::apply(eng::Runtime& rt, int frame) const {
    eng::Input& in = rt.input();
    // Chooses the device: a negative finger is the mouse, and 0 or more is that touch finger.
    auto push = [&](ScriptEvent::Action a, int finger, eng::Vec2 p) {
        bool mouse = finger < 0;
        switch (a) {
        case ScriptEvent::Press: mouse ? in.mouseDown(p) : in.touchDown(finger, p); break;
        case ScriptEvent::Move: mouse ? in.mouseMove(p) : in.touchMove(finger, p); break;
        case ScriptEvent::Release: mouse ? in.mouseUp(p) : in.touchUp(finger, p); break;
        default: break;
        }
    };
    // Only the number of events is compared, so changing an event's frame in place after the first
    // call leaves the old index in use.
    if (indexed_ != events.size()) {
        byFrame_.clear();
        // Going through the events in order leaves each frame's list sorted by index, which the
        // upper_bound below needs.
        for (std::size_t i = 0; i < events.size(); ++i) byFrame_[events[i].frame].push_back(i);
        // A tap's release comes with the next frame's events, in file order among them.
        for (std::size_t i = 0; i < events.size(); ++i)
            if (twoFrames(events[i].action)) {
                auto& at = byFrame_[events[i].frame + 1];
                // With a tap in frame 5 as event 0 and a press in frame 6 as event 1, frame 6
                // becomes 0, 1: the release goes in before the press.
                at.insert(std::upper_bound(at.begin(), at.end(), i), i);
            }
        indexed_ = events.size();
    }
    auto found = byFrame_.find(frame);
    if (found == byFrame_.end()) return;
    for (std::size_t index : found->second) {
        const ScriptEvent& e = events[index];
        // Tells the two halves apart: a tap in frame 5 is a press when the frame is 5 and a
        // release when it is 6.
        bool tapRelease = twoFrames(e.action) && e.frame + 1 == frame;
        switch (e.action) {
        // The cases that continue have no target, so they must not reach the lookup below the
        // switch.
        case ScriptEvent::Back: in.backKey(); continue;
        case ScriptEvent::Key:
        case ScriptEvent::KeyDown:
        case ScriptEvent::KeyUp:
            // A plain "key" counts as down in its own frame and up in the next; the pad buttons
            // below work the same way.
            scriptKey(e.name, rt, e.action == ScriptEvent::KeyDown || (e.action == ScriptEvent::Key && !tapRelease));
            continue;
        case ScriptEvent::Pad:
        case ScriptEvent::PadDown:
        case ScriptEvent::PadUp:
            scriptPadButton(e.name, rt,
                            e.action == ScriptEvent::PadDown || (e.action == ScriptEvent::Pad && !tapRelease));
            continue;
        case ScriptEvent::Stick: in.padStick(e.stick.x, e.stick.y); continue;
        case ScriptEvent::Window: rt.setSuspended(e.name == "focus-lost" || e.name == "minimised"); continue;
        default: break;
        }
        eng::Vec2 p;
        // Looked up again for the second half of a tap, so the release follows an object that has
        // moved. A target that cannot be resolved skips this event only, and the rest of the
        // frame's events still play.
        if (!resolveTarget(rt, e.at, p)) continue;
        if (e.action == ScriptEvent::Tap) push(tapRelease ? ScriptEvent::Release : ScriptEvent::Press, e.finger, p);
        else push(e.action, e.finger, p);
    }
}

} // namespace headless
