#pragma once
#include "engine/Math.hpp"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Runtime;
struct SceneTemplate;

// Thrown for content that cannot be used; what() names file, JSON path and reason.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A content name ("gun1_body", "ui/star") stays inside its folder: not empty,
// not absolute, no ".." step, no NUL.
bool isContentName(const std::string& name);
// Whether a file exists; false rather than an exception for a name the system refuses.
bool fileExists(const std::filesystem::path& file);

// State of one scene or template being read. Object references are resolved
// only after the whole file has been built, so they may point forwards.
class LoadContext {
public:
    LoadContext(Runtime& runtime, std::string file) : runtime_(runtime), file_(std::move(file)) {}

    Runtime& runtime() const { return runtime_; }
    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const std::string& jsonPath, const std::string& reason) const;

    // Runs after every object of the file exists.
    void defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
    void runDeferred();

    // Looks a reference path up among the file's objects; fails when nothing is there.
    GameObject* resolve(const std::string& refPath, const std::string& jsonPath) const;
    void setResolver(std::function<GameObject*(const std::string&)> r) { resolver_ = std::move(r); }

    const SceneTemplate& loadTemplate(const std::string& name, const std::string& jsonPath);

    // Fails unless content/<folder>/<name><extension> exists; a name that is
    // empty, absolute or climbs out of its folder is refused without a look.
    void requireContentFile(const char* folder, const std::string& name, const char* extension, const char* what,
                            const std::string& jsonPath) const;

private:
    Runtime& runtime_;
    std::string file_;
    std::vector<std::function<void()>> deferred_;
    std::function<GameObject*(const std::string&)> resolver_;
};

} // namespace eng
