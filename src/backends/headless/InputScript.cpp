#include "backends/headless/InputScript.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace headless {

using nlohmann::json;

InputScript InputScript::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the input script");
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& shown) {
    auto fail = [&](const std::string& path, const std::string& why) {
        throw std::runtime_error(shown + ": " + path + ": " + why);
    };
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) fail("/", "not valid JSON");
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) fail("/events", "expected an array");
    // Whole numbers that fit an int; larger ones would wrap to a small one.
    auto whole = [](const json& v, long long min) {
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
        std::string action = e.contains("action") && e["action"].is_string() ? e["action"].get<std::string>() : "";
        if (action == "press") ev.action = ScriptEvent::Press;
        else if (action == "move") ev.action = ScriptEvent::Move;
        else if (action == "release") ev.action = ScriptEvent::Release;
        else if (action == "tap") ev.action = ScriptEvent::Tap;
        else if (action == "back") ev.action = ScriptEvent::Back;
        else fail(p + "/action", "expected \"press\", \"move\", \"release\", \"tap\" or \"back\"");
        if (e.contains("finger")) {
            if (!whole(e["finger"], 0)) fail(p + "/finger", "expected 0 or more");
            ev.finger = e["finger"].get<int>();
        }
        if (ev.action != ScriptEvent::Back) {
            auto point = [&](const json& v, const std::string& vp) {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    fail(vp, "expected [x, y]");
                for (const json& c : v)
                    if (!(std::fabs(c.get<double>()) <= eng::Input::kFarthest))
                        fail(vp, "expected [x, y] within 1000000 of the origin");
                return eng::Vec2{v[0].get<float>(), v[1].get<float>()};
            };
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

int InputScript::lastFrame() const {
    int last = 0;
    for (auto& e : events) last = std::max(last, e.frame + (e.action == ScriptEvent::Tap ? 1 : 0));
    return last;
}

static eng::GameObject* findByPath(eng::Runtime& rt, const std::string& path) {
    eng::GameObject* found = nullptr;
    if (auto* s = rt.scenes().activeScene()) found = s->findPath(path);
    if (!found) found = rt.scenes().keepAlive().findPath(path);
    return found;
}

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
        if (auto* rect = o->getComponent<eng::RectTransform>()) {
            screen = rect->screenRect().center();
            return true;
        }
        if (!cam) return false;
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
    auto push = [&](ScriptEvent::Action a, int finger, eng::Vec2 p) {
        bool mouse = finger < 0;
        switch (a) {
        case ScriptEvent::Press: mouse ? in.mouseDown(p) : in.touchDown(finger, p); break;
        case ScriptEvent::Move: mouse ? in.mouseMove(p) : in.touchMove(finger, p); break;
        case ScriptEvent::Release: mouse ? in.mouseUp(p) : in.touchUp(finger, p); break;
        default: break;
        }
    };
    if (indexed_ != events.size()) {
        byFrame_.clear();
        for (std::size_t i = 0; i < events.size(); ++i) byFrame_[events[i].frame].push_back(i);
        // A tap's release comes with the next frame's events, in file order among them.
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].action == ScriptEvent::Tap) {
                auto& at = byFrame_[events[i].frame + 1];
                at.insert(std::upper_bound(at.begin(), at.end(), i), i);
            }
        indexed_ = events.size();
    }
    auto found = byFrame_.find(frame);
    if (found == byFrame_.end()) return;
    for (std::size_t index : found->second) {
        const ScriptEvent& e = events[index];
        bool tapRelease = e.action == ScriptEvent::Tap && e.frame + 1 == frame;
        if (e.action == ScriptEvent::Back) {
            in.backKey();
            continue;
        }
        eng::Vec2 p;
        if (!resolveTarget(rt, e.at, p)) continue;
        if (e.action == ScriptEvent::Tap) push(tapRelease ? ScriptEvent::Release : ScriptEvent::Press, e.finger, p);
        else push(e.action, e.finger, p);
    }
}

} // namespace headless
