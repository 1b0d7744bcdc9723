/*
 * Owns a scene's root objects: adoptRoot takes ownership and points the whole tree at this scene,
 * and releaseRoot hands ownership back to the caller.
 */
#include "engine/Scene.hpp"

#include "engine/Runtime.hpp"

namespace eng {

GameObject* Scene::adoptRoot(std::unique_ptr<GameObject> o) {
    o->parent_ = nullptr;
    o->setSceneRecursive(this);
    o->runtime().noteTreeChange();
    roots_.push_back(std::move(o));
    return roots_.back().get();
}

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* o) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == o) {
            auto out = std::move(*it);
            roots_.erase(it);
            out->runtime().noteTreeChange();
            return out;
        }
    }
    return nullptr;
}

GameObject* Scene::findRoot(const std::string& n) const {
    for (auto& r : roots_)
        if (r->name == n) return r.get();
    return nullptr;
}

GameObject* Scene::findPath(const std::string& path) const {
    std::size_t slash = path.find('/');
    // With no slash, substr(0, npos) is the whole path, so "Canvas" gives the root itself.
    // "Canvas/Panel/Ok" finds root "Canvas" and passes "Panel/Ok" on.
    GameObject* root = findRoot(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->findPath(path.substr(slash + 1));
}

} // namespace eng
