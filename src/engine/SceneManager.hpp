#pragma once
#include "engine/Scene.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Runtime;
struct SceneTemplate;

// The build list, the active scene and the objects kept alive across scene changes.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    // Scene names in build order; scene i is content/scenes/<name>.json.
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    // Reads content/build.json; the error text when it cannot.
    std::string loadBuildList();
    const std::vector<std::string>& buildList() const { return buildList_; }

    // Asks for a scene change; it happens after the current frame.
    void loadScene(int buildIndex) { pending_ = buildIndex; }
    // The scene expected next (the loading screen knows it seconds ahead), so
    // its pictures can be made before it comes; forgotten at every change.
    void expectNext(int buildIndex) { expected_ = buildIndex; }
    std::optional<int> expectedNext() const { return expected_; }
    // Reads a scene of the build list without entering it (nothing in it wakes);
    // null when it cannot be read.
    std::unique_ptr<Scene> read(int buildIndex);
    bool hasPendingLoad() const { return pending_.has_value(); }
    // Carries out a requested change. A scene that cannot be read is logged and
    // the game stays where it was.
    void applyPending();
    // Loads at once; the error text, or empty on success.
    std::string loadNow(int buildIndex);
    // Makes a scene read elsewhere (a test, a fuzzer) the active one, as a load would.
    void enter(std::unique_ptr<Scene> scene);

    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    Scene* activeScene() const { return active_.get(); }
    Scene& keepAlive() { return keepAlive_; }
    // Build indices of every scene entered, in order.
    const std::vector<int>& entered() const { return entered_; }

    void keepAcrossScenes(GameObject* object);
    // A copy of a template, placed among the active scene's roots and woken.
    GameObject* instantiate(const SceneTemplate& sceneTemplate);
    const SceneTemplate& sceneTemplate(const std::string& name);

    // First active object with this name, keep-alive objects first.
    GameObject* find(const std::string& name) const;
    template <class T> T* findComponent() const;

private:
    Runtime& runtime_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    Scene keepAlive_{"keep-alive", -1};
    std::optional<int> pending_;
    std::optional<int> expected_;
    std::vector<int> entered_;
    std::map<std::string, std::unique_ptr<SceneTemplate>> templates_;
};

template <class T> T* SceneManager::findComponent() const {
    for (const Scene* s : {&keepAlive_, static_cast<const Scene*>(active_.get())}) {
        if (!s) continue;
        for (auto& root : s->roots())
            if (auto* t = root->getComponentInChildren<T>(false)) return t;
    }
    return nullptr;
}

} // namespace eng
