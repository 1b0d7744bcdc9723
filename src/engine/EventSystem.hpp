#pragma once
#include "engine/Component.hpp"

namespace eng {

// The scene's handle on the UI pointer events (the object named
// "EventSystem"); it answers from the runtime's UiEvents.
class EventSystem : public Component {
public:
    // Finger -1 is the mouse.
    bool isPointerOverUi(int fingerId = -1) const;
    GameObject* selectedObject() const;
    void setSelectedGameObject(GameObject* o);
};

} // namespace eng
