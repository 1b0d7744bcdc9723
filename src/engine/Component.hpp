#pragma once
#include "engine/GameObject.hpp"

namespace eng {

class Runtime;

// Base of everything attached to a scene object. The runtime calls awake once
// when the object is first active, start once before its first update, update
// every frame while the object is active and the component enabled, and
// onDestroy when the object goes away. onEnable/onDisable follow setEnabled
// once the component has started (before that, start does the setting up).
class Component {
public:
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // The game is closing (window closed, quit requested, end of a headless run).
    virtual void onQuit() {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    GameObject* gameObject() const { return object_; }
    Runtime& runtime() const { return object_->runtime(); }
    // Registered type name ("LoadingScene"); empty for unregistered types.
    const std::string& typeName() const { return typeName_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Registry;
    friend class SceneLoader;
    friend struct TreeAccess;
    GameObject* object_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool updates_ = true; // false: the class's update is the empty one above
};

} // namespace eng
