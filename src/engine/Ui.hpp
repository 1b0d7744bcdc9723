#pragma once
#include "engine/Camera.hpp"
#include "engine/Component.hpp"
#include "engine/RegistryFwd.hpp"
#include "engine/Sprite.hpp"

#include <map>
#include <string>
#include <vector>

namespace eng {

class Input;

// A screen-space layer of controls. Canvas units follow `referenceResolution`
// and scale with the height of the camera's letterboxed picture.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera = nullptr;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;
    Vec2 referenceResolution{1280, 723};

    // Pixels per canvas unit, and the area the canvas covers, in screen pixels.
    float scaleFactor() const;
    ScreenRect screenRect() const;
};

// Layout of a control inside its parent's rectangle. The control's anchored
// position is its object's localPosition (x, y), in canvas units, measured from
// the anchor point to its pivot.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    Vec2 anchoredPosition() const { return gameObject()->localPosition.xy(); }
    void setAnchoredPosition(Vec2 p) {
        gameObject()->localPosition.x = p.x;
        gameObject()->localPosition.y = p.y;
    }
    // Where the control lies on the screen, after the scales of its parents.
    ScreenRect screenRect() const;
};

class Image : public Component {
public:
    std::string sprite;
    Color color;
    bool raycastTarget = true; // catches touches
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Edges border; // canvas units for sliced images
};

class Text : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text; // what is drawn
    // A string id (engine/Strings.hpp): while set, `text` is that string in the
    // current language, with each "{name}" replaced by the text of textArgs[name].
    std::string textId;
    std::map<std::string, std::string> textArgs;
    float fontSize = 32; // canvas units
    // A text too big for its box at fontSize is drawn at the largest size that
    // fits, down to this share of fontSize (1: never smaller).
    float minFontScale = 0.7f;
    Color color{0.15f, 0.15f, 0.2f, 1};
    Align align = Align::Center;
    bool bold = true;
    bool raycastTarget = false;

    // Shows string `id` from now on, in this language and after every switch.
    void setTextId(std::string id, std::map<std::string, std::string> args = {});
    // Puts the current language's text of textId into `text`; nothing without an id.
    void relabel();
};

// A method of a component bound as data, with its argument.
struct MethodBinding {
    Component* target = nullptr;
    const MethodInfo* method = nullptr;
    int arg = 0;
    void invoke() const;
};

template <> struct FieldCodec<MethodBinding> {
    static void read(const Json& j, MethodBinding& out, LoadContext& ctx, const std::string& path);
};

class Button : public Component {
public:
    bool interactable = true;
    // The back key presses it while it is the topmost one shown (a popup's close or "no").
    bool back = false;
    std::vector<MethodBinding> onClick;
    bool pressed() const { return pressed_; }

private:
    friend class UiEvents;
    bool pressed_ = false;
};

// The canvas and, walking up, the first object carrying one.
Canvas* canvasOf(const GameObject& o);
// World position of any object; a control's is the world point under its pivot.
Vec3 worldPositionOf(const GameObject& o);

// Pointer events for controls: a press and release over the same button clicks
// it and makes it the selected object. Levels still see every press.
class UiEvents {
public:
    void process(Runtime& runtime);

    GameObject* selectedObject() const;
    void setSelected(GameObject* o);
    // A touch (or the mouse, finger -1) is over a control that catches touches.
    bool isPointerOverUi(int fingerId = -1) const;
    // The topmost control that catches touches at a screen point.
    GameObject* raycast(Runtime& runtime, Vec2 screen) const;
    // Every control that catches touches at a screen point, topmost first.
    std::vector<GameObject*> raycastAll(Runtime& runtime, Vec2 screen) const;
    // An object of this runtime got a component: with an Image or a Text it is
    // one the raycast looks at (no other object can catch a touch).
    void noteComponent(const GameObject& o, const Component& c);
    // Forgets a press in progress, so that its release clicks nothing.
    void cancelPress();

private:
    ObjectId selected_ = 0;
    ObjectId pressed_ = 0;
    std::vector<int> fingersOverUi_;
    bool mouseOverUi_ = false;
    Runtime* runtime_ = nullptr;
    // The objects noted above, oldest first; those gone are dropped as the
    // raycast meets them. Walking these rather than every object is what
    // keeps the pointer's test cheap in a scene of thousands of pieces.
    mutable std::vector<ObjectId> controls_;
};

} // namespace eng
