/*
 * Forwards pointer and selection requests to the runtime's UI object and keeps no state, so all
 * EventSystem components of one runtime share one selection.
 */
#include "engine/EventSystem.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace eng {

bool EventSystem::isPointerOverUi(int fingerId) const { return runtime().ui().isPointerOverUi(fingerId); }

GameObject* EventSystem::selectedObject() const { return runtime().ui().selectedObject(); }

void EventSystem::setSelectedGameObject(GameObject* o) { runtime().ui().setSelected(o); }

void registerEventSystemType(Registry& r) {
    // The empty callback registers the type without any fields.
    registerType<EventSystem>(
        r, "EventSystem", +[](TypeBuilder<EventSystem>&) {});
}

} // namespace eng
