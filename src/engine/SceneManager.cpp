/*
 * Moves the game between scenes and caches templates. A requested change waits in pending_ until
 * applyPending hands it to loadNow, which reads the whole new scene before enter retires the old
 * one, so a failed read leaves the old scene running. keepAcrossScenes moves a tree into
 * keepAlive_, which enter leaves alone. Templates are read on first use and shared from then on.
 */
#include "engine/SceneManager.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace eng {

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

// Defined here because the header only declares SceneTemplate, and destroying templates_ needs the
// full type.
SceneManager::~SceneManager() = default;

std::string SceneManager::loadBuildList() {
    try {
        auto j = readJsonFile(runtime_.contentDir() / "build.json", "build.json");
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            return "build.json: /scenes: expected an array of scene names";
        std::vector<std::string> names;
        for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
            const auto& name = j["scenes"][i];
            if (!name.is_string() || !isContentName(name.get<std::string>()))
                return "build.json: /scenes/" + std::to_string(i) + ": expected a name inside scenes/";
            names.push_back(name.get<std::string>());
        }
        // Replaced only after each entry has passed, so a bad file leaves the previous list as it
        // was.
        buildList_ = std::move(names);
        return {};
    } catch (const ContentError& e) {
        return e.what();
    }
}

std::unique_ptr<Scene> SceneManager::read(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return nullptr;
    try {
        const std::string& name = buildList_[static_cast<std::size_t>(index)];
        return SceneLoader::loadScene(runtime_, runtime_.contentDir() / "scenes" / (name + ".json"), name, index);
    } catch (const ContentError&) {
        return nullptr; // the load itself reports it
    }
}

std::string SceneManager::loadNow(int index) {
    expected_.reset();
    if (index < 0 || index >= static_cast<int>(buildList_.size()))
        return "build.json: no scene with build index " + std::to_string(index);
    std::unique_ptr<Scene> next;
    try {
        const std::string& name = buildList_[static_cast<std::size_t>(index)];
        next = SceneLoader::loadScene(runtime_, runtime_.contentDir() / "scenes" / (name + ".json"), name, index);
    } catch (const ContentError& e) {
        return e.what();
    }
    enter(std::move(next));
    return {};
}

void SceneManager::enter(std::unique_ptr<Scene> next) {
    if (active_) {
        // The runtime is told while the old scene still exists; the next line destroys its
        // objects.
        runtime_.retireScene(*active_);
        active_.reset();
    }
    active_ = std::move(next);
    runtime_.noteTreeChange();
    entered_.push_back(active_->buildIndex());
    // A wake may add roots or move its object to the keep-alive set: wake the
    // roots the file made; anything added later wakes in the next frame.
    std::vector<GameObject*> roots;
    for (auto& root : active_->roots()) roots.push_back(root.get());
    for (GameObject* root : roots) runtime_.awakeTree(*root);
}

void SceneManager::applyPending() {
    if (!pending_) return;
    int index = *pending_;
    // Cleared before loading, so a scene change requested by an object waking in the new scene is
    // kept for the next call.
    pending_.reset();
    std::string error = loadNow(index);
    if (error.empty()) return;
    runtime_.log().error("Scene " + std::to_string(index) + " not loaded: " + error);
    // A loading screen that cannot go on would hold the child forever.
    const int fallback = runtime_.fallbackScene();
    // A negative index means no fallback is set, and the game stays in its current scene.
    if (fallback < 0) return;
    // When the scene that failed is itself the fallback, it is not tried a second time and the
    // game quits with the first error.
    if (fallback != index) {
        std::string fallbackError = loadNow(fallback);
        if (fallbackError.empty()) return;
        runtime_.log().error("Scene " + std::to_string(fallback) + " not loaded: " + fallbackError);
        error = fallbackError;
    }
    runtime_.quitWithError("scene " + std::to_string(fallback) + " cannot be loaded: " + error);
}

void SceneManager::keepAcrossScenes(GameObject* o) {
    if (!o || o->scene() == &keepAlive_) return;
    while (o->parent()) o = o->parent(); // the whole tree stays
    Scene* from = o->scene();
    if (!from) return;
    keepAlive_.adoptRoot(from->releaseRoot(o));
}

GameObject* SceneManager::instantiate(const SceneTemplate& sceneTemplate) {
    auto copy = SceneLoader::instantiate(runtime_, sceneTemplate);
    // Without an active scene the copy goes to the keep-alive set, so it outlasts the next scene
    // change.
    Scene* into = active_ ? active_.get() : &keepAlive_;
    GameObject* o = into->adoptRoot(std::move(copy));
    runtime_.awakeTree(*o);
    return o;
}

const SceneTemplate& SceneManager::sceneTemplate(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        // An entry that is still null is being read further up the stack. If A copies B and B
        // copies A, reading A marks A, reading B marks B, and the second request for A ends here.
        if (!it->second) throw ContentError("templates/" + name + ".json: /: the template contains itself");
        return *it->second;
    }
    if (!isContentName(name)) throw ContentError("templates/: '" + name + "' is not a name inside templates/");
    templates_[name] = nullptr; // marks it as being read
    try {
        auto p = SceneLoader::readTemplate(runtime_, runtime_.contentDir() / "templates" / (name + ".json"), name);
        return *(templates_[name] = std::move(p));
    } catch (...) {
        // Removes the mark, so a later request reads the file again instead of reporting a
        // template that contains itself.
        templates_.erase(name);
        throw;
    }
}

GameObject* SceneManager::find(const std::string& name) const {
    GameObject* found = nullptr;
    auto search = [&](const Scene& s) {
        for (auto& root : s.roots()) {
            if (found) return;
            root->visit([&](GameObject& o) {
                // The found test keeps the first match, since the visit may go on to further
                // objects after it.
                if (!found && !o.destroyed() && o.name == name && o.activeInHierarchy()) found = &o;
            });
        }
    };
    search(keepAlive_);
    if (!found && active_) search(*active_);
    return found;
}

} // namespace eng
