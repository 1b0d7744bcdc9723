#pragma once
// The shipped scene files as JSON, for tests that spoil one part of a scene and
// check that the loader refuses it.
#include "engine/SceneLoader.hpp"
#include "support/GameHarness.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testing_support {

inline nlohmann::json shippedScene(const std::string& name) {
    std::ifstream in(std::string(RW_CONTENT_DIR) + "/scenes/" + name + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

// The object at a path of names from the scene's roots.
inline nlohmann::json& objectAt(nlohmann::json& scene, const std::string& path) {
    nlohmann::json* list = &scene["objects"];
    nlohmann::json* found = nullptr;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        if (found) list = &found->at("children");
        found = nullptr;
        for (auto& o : *list)
            if (o["name"] == name) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
    }
    if (!found) throw std::runtime_error("empty path");
    return *found;
}

inline nlohmann::json& componentOf(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

// What the loader says of `scene` as scenes/<name>.json; empty when it loads.
inline std::string loadError(GameHarness& g, const nlohmann::json& scene, const std::string& name, int buildIndex) {
    try {
        eng::SceneLoader::parseScene(g.rt(), scene.dump(), "scenes/" + name + ".json", name, buildIndex);
    } catch (const eng::ContentError& e) {
        return e.what();
    }
    return "";
}

} // namespace testing_support
