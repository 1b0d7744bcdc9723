/*
 * Answers what a grown-ups' setting is worth by trying three sources in turn: the settings file,
 * the defaults in content/config.json, and a built-in table. The config file is read on the first
 * lookup that needs it and then kept as a service of the runtime. Writes go to the settings file
 * alone, so a stored value outranks both kinds of default from then on. Volume and play time are
 * clamped where they are read, because writing checks no range.
 */
#include "shell/ParentSettings.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

#include <algorithm>
#include <memory>

namespace parents {

namespace {

// content/config.json's "parentsCorner", read once per run.
struct Configured {
    std::map<std::string, int> values;
};

const Configured& configured(eng::Runtime& rt) {
    if (Configured* c = rt.service<Configured>()) return *c;
    auto c = std::make_shared<Configured>();
    // Registered before the file is read, so each early return below leaves an empty set in place
    // and a fault is logged once, not on every lookup.
    rt.setService(c);
    nlohmann::json j;
    try {
        j = eng::readJsonFile(rt.contentDir() / "config.json", "config.json");
    } catch (const eng::ContentError&) {
        return *c; // the links' own reading reports the file
    }
    if (!j.is_object() || !j.contains("parentsCorner")) return *c;
    const nlohmann::json& p = j["parentsCorner"];
    if (!p.is_object()) {
        rt.log().error("config.json: /parentsCorner: expected an object of setting keys and whole numbers; "
                       "the built-in defaults stay");
        return *c;
    }
    for (auto& [key, value] : p.items()) {
        // Compared as long long, so a number too big for int meets the range check before it is
        // narrowed.
        if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= 100000)
            c->values[key] = value.get<int>();
        else
            rt.log().error("config.json: /parentsCorner/" + key +
                           ": expected a whole number from 0 to 100000; "
                           "its built-in default stays");
    }
    return *c;
}

} // namespace

const std::map<std::string, int>& builtInDefaults() {
    static const std::map<std::string, int> defaults = {
        {kAdverts, 1},   {kRateUs, 1},   {kMusic, 100},    {kVoice, 100},
        {kEffects, 100}, {kPlayTime, 0}, {kFullScreen, 0}, {kHideExit, 0},
    };
    return defaults;
}

std::optional<int> chosen(eng::Runtime& rt, const std::string& key) {
    // A stored 0 counts as a choice; only a missing key falls through to the config.
    if (rt.settings().hasKey(key)) return rt.settings().getInt(key);
    const auto& c = configured(rt).values;
    if (auto it = c.find(key); it != c.end()) return it->second;
    return std::nullopt;
}

int get(eng::Runtime& rt, const std::string& key) {
    if (std::optional<int> v = chosen(rt, key)) return *v;
    const auto& d = builtInDefaults();
    auto it = d.find(key);
    return it == d.end() ? 0 : it->second;
}

void set(eng::Runtime& rt, const std::string& key, int value) { rt.settings().setInt(key, value); }

float volume(eng::Runtime& rt, const std::string& key) {
    // 150 gives 1.0, -5 gives 0.0 and 40 gives 0.4.
    return static_cast<float>(std::clamp(get(rt, key), 0, 100)) / 100.0f;
}

float playTimeSeconds(eng::Runtime& rt) {
    // A day at most: a hand-edited huge number must not overflow into "no limit".
    return static_cast<float>(std::clamp(get(rt, kPlayTime), 0, 24 * 60)) * 60.0f;
}

} // namespace parents
