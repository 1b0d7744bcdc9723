/*
 * Keeps the tree of scene objects. Each object owns its children and components through
 * unique_ptr, while the links up to the parent and scene are raw pointers that adopting and
 * releasing must keep in step. World transforms are not cached: they are worked out by following
 * parent_ upwards on each call, so writing a local field takes effect at once. Changes to the
 * tree, its components or their flags are reported through the runtime's noteTreeChange.
 */
#include "engine/GameObject.hpp"

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"

#include <cassert>

namespace eng {

GameObject::GameObject(Runtime& runtime, std::string objectName)
    : name(std::move(objectName)), runtime_(&runtime), id_(runtime.registerObject(this)) {}

GameObject::~GameObject() {
    // Emptied by hand because members would otherwise be destroyed after this body, when the id is
    // already unregistered. Children go before this object's own components.
    children_.clear();
    components_.clear();
    runtime_->unregisterObject(id_);
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    runtime_->noteTreeChange();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

static Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float GameObject::worldRotationZ() const {
    // The sum is not wrapped: 350 under a parent at 20 gives 370.
    float z = 0;
    for (const GameObject* o = this; o; o = o->parent_) z += o->localEulerAngles.z;
    return z;
}

Vec2 GameObject::worldScale() const {
    Vec2 s{1, 1};
    for (const GameObject* o = this; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y};
    return s;
}

Vec3 GameObject::transformPoint(Vec3 p) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        // Each level scales, then turns, then moves, and the order matters. With scale 2, a turn
        // of 90 and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
        Vec2 scaled{p.x * o->localScale.x, p.y * o->localScale.y};
        // Unturned (nearly every object): a turn by 0 would give the same numbers.
        Vec2 r = o->localEulerAngles.z == 0 ? scaled : rotate(scaled, o->localEulerAngles.z);
        p = {r.x + o->localPosition.x, r.y + o->localPosition.y, p.z * o->localScale.z + o->localPosition.z};
    }
    return p;
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint from the outermost ancestor inwards, so the recursion comes before
    // this object's own move, turn and scale are taken back.
    if (parent_) world = parent_->inverseTransformPoint(world);
    Vec3 d = world - localPosition;
    Vec2 r = rotate({d.x, d.y}, -localEulerAngles.z);
    // An axis scaled to 0 has no inverse; it yields 0 instead of an infinity or NaN that would
    // spread into positions.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(d.z, localScale.z)};
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition) : localPosition; }

void GameObject::setPosition(Vec3 world) { localPosition = parent_ ? parent_->inverseTransformPoint(world) : world; }

Vec3 GameObject::eulerAngles() const { return {localEulerAngles.x, localEulerAngles.y, worldRotationZ()}; }

void GameObject::setEulerAngles(Vec3 world) {
    // Only z is inherited, so only z is made relative: a world angle of 90 under a parent at 30 is
    // stored as 60.
    float parentZ = parent_ ? parent_->worldRotationZ() : 0;
    localEulerAngles = {world.x, world.y, world.z - parentZ};
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::findChild(const std::string& childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

GameObject* GameObject::findPath(const std::string& p) const {
    const GameObject* o = this;
    std::size_t start = 0;
    while (o && start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts are skipped, so "Panel//Ok" finds the same object as "Panel/Ok", and an
        // empty path gives this object.
        if (!part.empty()) o = o->findChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(o);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

std::size_t GameObject::siblingIndex() const {
    // An object without a parent must be in a scene here, as its siblings are the scene's roots.
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::adoptChild(std::unique_ptr<GameObject> c) {
    c->parent_ = this;
    c->setSceneRecursive(scene_);
    children_.push_back(std::move(c));
    runtime_->noteTreeChange();
}

std::unique_ptr<GameObject> GameObject::releaseChild(GameObject* c) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == c) {
            // Ownership leaves the slot before the erase, which would otherwise destroy the
            // object.
            auto out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            runtime_->noteTreeChange();
            return out;
        }
    }
    return nullptr;
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // Read while the old parent is still linked, since releasing changes what these return. Scale
    // is not carried over, so the size in the world may change.
    Vec3 world = position();
    Vec3 euler = eulerAngles();
    std::unique_ptr<GameObject> self = parent_ ? parent_->releaseChild(this) : scene_->releaseRoot(this);
    assert(self);
    if (newParent) newParent->adoptChild(std::move(self));
    else scene_->adoptRoot(std::move(self));
    setPosition(world);
    setEulerAngles(euler);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    // Set first, so that the component already knows its object when the UI is told of it.
    c->object_ = this;
    components_.push_back(std::move(c));
    runtime_->ui().noteComponent(*this, *components_.back());
    runtime_->noteTreeChange();
    return components_.back().get();
}

void TreeAccess::setUp(Component& c, const std::string& typeName, bool enabled) {
    c.typeName_ = typeName;
    c.enabled_ = enabled;
    if (c.object_) c.object_->runtime().noteTreeChange();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the hooks run, so onEnable and onDisable see the new value.
    enabled_ = on;
    if (object_) object_->runtime().noteTreeChange();
    // Before its start the component has nothing to resume or pause; start sets it up.
    if (!started_) return;
    if (on) onEnable();
    else onDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

} // namespace eng
