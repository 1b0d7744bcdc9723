#pragma once
#include "engine/Math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class Component;
class Runtime;
class Scene;

using ObjectId = std::uint64_t;

// A scene object: a name, an active flag, a layer, a transform and components.
// Objects own their children and components; a scene owns its root objects.
// Rotation about z is the only angle that moves children (the game is flat);
// x and y angles are kept and drawn as flips where the renderer needs them.
class GameObject {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;

    ObjectId id() const { return id_; }
    Runtime& runtime() const { return *runtime_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Transform.
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(Vec3 world);
    float worldRotationZ() const;
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec2 worldScale() const;
    // Maps a point given in this object's local space into world space.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    // nullptr when the index is outside the children.
    GameObject* child(std::size_t index) const;
    GameObject* findChild(const std::string& childName) const;
    // Slash-separated path of names below this object ("Panel/Ok").
    GameObject* findPath(const std::string& path) const;
    std::string path() const;
    std::size_t siblingIndex() const;

    // Moves this object under a new parent (nullptr: to its scene's roots),
    // keeping its world position.
    void setParent(GameObject* newParent);

    // Components.
    template <class T, class... Args> T* addComponent(Args&&... args);
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyed() const { return destroyed_; }
    Scene* scene() const { return scene_; }

    // Visits this object and all below it, depth first, in child order.
    template <class F> void visit(F&& f);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Runtime;
    friend struct TreeAccess;

    Runtime* runtime_;
    ObjectId id_;
    bool active_ = true;
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    void adoptChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> releaseChild(GameObject* child);
    void setSceneRecursive(Scene* scene);
};

// Tree surgery for the loader and the runtime.
struct TreeAccess {
    static void adopt(GameObject& parent, std::unique_ptr<GameObject> child) { parent.adoptChild(std::move(child)); }
    static std::unique_ptr<GameObject> release(GameObject& parent, GameObject* child) {
        return parent.releaseChild(child);
    }
    // Loader set-up of a component before it wakes (no onEnable/onDisable).
    static void setUp(Component& c, const std::string& typeName, bool enabled);
    // A component made as a T: one whose class keeps Component's own empty
    // update is left out of the frame's updates, which would do nothing.
    template <class T> static void setUpClass(T& c) {
        if constexpr (std::is_same_v<decltype(&T::update), void (Component::*)()>) c.updates_ = false;
    }
};

template <class T, class... Args> T* GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    TreeAccess::setUpClass(*c);
    return static_cast<T*>(addComponent(std::move(c)));
}

// The component as a T, or null: dynamic_cast's answer, found once per
// class of component (and thread) and then only looked up. A failed
// dynamic_cast walks the class tree comparing names, and the frame asks it of
// every component of every object several times over.
// (C is Component; a parameter so that the class need not be complete here.)
template <class T, class C = Component> T* componentAs(C* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c); // an interface beside Component: a cross cast
    } else {
        struct Known {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        constexpr unsigned kKnown = 8; // more classes than a scene asks one question of
        thread_local Known known[kKnown];
        thread_local unsigned next = 0;
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        for (const Known& k : known)
            if (k.type == type) return k.is ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        known[next++ % kKnown] = {type, t != nullptr};
        return t;
    }
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](const GameObject& o, auto& self) -> void {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (auto& c : o.components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : o.children_) self(*ch, self);
    };
    walk(*this, walk);
    return out;
}

template <class F> void GameObject::visit(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(f);
}

} // namespace eng
