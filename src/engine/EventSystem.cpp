#include "engine/EventSystem.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace eng {

bool EventSystem::isPointerOverGameObject(int fingerId) const {
    return runtime().ui().isPointerOverGameObject(fingerId);
}

GameObject* EventSystem::currentSelectedGameObject() const { return runtime().ui().currentSelectedGameObject(); }

void EventSystem::setSelectedGameObject(GameObject* o) { runtime().ui().setSelected(o); }

void registerEventSystemType(Registry& r) {
    registerType<EventSystem>(r, "EventSystem", +[](TypeBuilder<EventSystem>&) {});
}

} // namespace eng
