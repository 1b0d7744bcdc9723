#pragma once
#include "engine/GameObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// The root objects of one loaded scene (or of the keep-alive set).
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);
    GameObject* findRoot(const std::string& name) const;
    // A path whose first part names a root object ("Canvas/Panel/Ok").
    GameObject* findPath(const std::string& path) const;

    template <class F> void visit(F&& f) {
        for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->visit(f);
    }

private:
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace eng
