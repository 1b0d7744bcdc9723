#pragma once
#include "engine/LoadContext.hpp"
#include "engine/Scene.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class Runtime;

// A template of content/templates: one object tree that scenes copy.
struct SceneTemplate {
    std::string name;
    std::string file;
    nlohmann::json object;
};

// Builds scenes and template copies from JSON. Every error is a ContentError
// naming the file, the JSON path and the reason; nothing half-built escapes.
class SceneLoader {
public:
    static constexpr int kFormat = 1;

    static std::unique_ptr<Scene> loadScene(Runtime& runtime, const std::filesystem::path& file,
                                            const std::string& name, int buildIndex);
    // Parses text as a scene; `file` only names it in messages.
    static std::unique_ptr<Scene> parseScene(Runtime& runtime, const std::string& text, const std::string& file,
                                             const std::string& name, int buildIndex);
    static std::unique_ptr<SceneTemplate> readTemplate(Runtime& runtime, const std::filesystem::path& file,
                                                       const std::string& name);
    static std::unique_ptr<GameObject> instantiate(Runtime& runtime, const SceneTemplate& sceneTemplate);
};

nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& shownName);

} // namespace eng
