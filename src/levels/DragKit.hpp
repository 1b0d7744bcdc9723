#pragma once
#include "engine/Component.hpp"
#include "engine/Focus.hpp"
#include "engine/Math.hpp"
#include "engine/RegistryFwd.hpp"
#include "engine/Sprite.hpp"

#include <string>
#include <vector>

namespace eng {
class BoxCollider2D;
}
class GameManager;

// The drag-and-drop machinery every mini-game level shares: the per-frame
// pointer dispatch, lifting an item, carrying it with the finger, the two drop
// tests, accepting, springing back on release and moving through the screens.
// A level derives from it, picks its settings and fills in the hooks.
class DragKit : public eng::Component, public eng::FocusSource {
public:
    // Fields set in the scene.
    eng::GameObject* next_Btn = nullptr;
    std::vector<eng::GameObject*> screens;

    // The frame step: press, release and hold go to the touch handlers, then
    // the level's own per-frame work.
    void update() override;

    // A press (the level picks what it lifts), a move (carries the held item
    // and runs the drop tests) and a release (returns the held item to place).
    virtual void OnTouchBegin() = 0;
    virtual void OnTouchMoved();
    virtual void OnTouchEnded();

    // Lifts `obj` towards its target `other`, turned to `rot` and scaled to `scale`.
    void CommonDownMethod(eng::GameObject* obj, eng::GameObject* other, eng::Vec3 rot, eng::Vec2 scale);
    // Ends a drag on acceptance; the flagged form's meaning depends on the level.
    void DragCollision(eng::GameObject* obj, eng::GameObject* other, bool isTrue);
    void DragCollision(eng::GameObject* obj, eng::GameObject* other);
    // Bound to the Next button.
    void NEXTSCREEN();

    // For the focus ring: what the level's touch handlers would act on now,
    // or the places of the held item.
    void focusTargets(std::vector<eng::FocusTarget>& out) override;

    // Read by tests and by levels that hand work to each other.
    eng::GameObject* heldItem() const { return selectedItem; }
    // other_Sound index of the gentle "try again" when an item springs back,
    // and how far (world units) it must have been carried for that.
    static constexpr int kTryAgainSound = 16;
    static constexpr float kMissDistance = 0.5f;
    int screenId() const { return screen_Id; }
    eng::Vec3 pointerLocation() const { return location; }
    eng::Vec3 lastExamined() const { return lastPosition; }

protected:
    enum class Remember { World, Local };
    // How DragCollision(obj, other, isTrue) reads its flag.
    enum class Accept {
        SettleWhenTrue, // false on acceptance (stay on "Mold"), true when landed (back to "Default")
        DisarmWhenTrue, // true on acceptance (colliders off), false when landed (back to "Default")
        Once,           // no flag: colliders off and "Default" at once
    };
    enum class ReleaseHides { Hand, Arrow, Nothing };

    struct Settings {
        Remember remember = Remember::World;
        bool tweenLiftScale = true; // 0.1 s linear, or set at once
        Accept accept = Accept::Once;
        ReleaseHides releaseHides = ReleaseHides::Hand;
        std::string unmovedItem = "Bursh"; // the finger does not carry an item of this name
        int lastScreen = -1;               // -1: the level has no screens
    };

    explicit DragKit(Settings settings) : settings_(std::move(settings)) {}

    // ---- hooks ------------------------------------------------------------
    // Extra gate on all three touch phases.
    virtual bool touchAllowed() const { return true; }
    // The level's own per-frame work, after the dispatch.
    virtual void levelFrame() {}
    // Puts the held item under the finger (`location` is fresh).
    virtual void carry(eng::GameObject* item);
    // The drop tests of an item that moved since the last step. Return false to
    // end the step without recording the item's position (items with a target
    // of their own keep being tested once they have moved).
    virtual bool dropTests(eng::GameObject* item) {
        (void)item;
        return true;
    }
    // Release: may the held item be returned at all, and what comes first.
    virtual bool releaseAllowed(eng::GameObject* item) const {
        (void)item;
        return true;
    }
    virtual void beforeReturn(eng::GameObject* item) { (void)item; }
    // Whether an item that springs back from far enough away says "try again";
    // a tool put down after use (a spray pipe) is not a miss.
    virtual bool missOnReturn(const eng::GameObject* item) const {
        (void)item;
        return true;
    }
    // Screen changes: set-up of screen `next` after the switch, and the
    // statics to set before the level leaves through the loading screen.
    virtual void switchScreen(int from);
    virtual void setUpScreen(int next) { (void)next; }
    virtual void beforeLeaving() {}
    // The things a finger could touch or lift now (offer() each); the places
    // of a held item, by default the target it was lifted towards.
    virtual void focusThings(std::vector<eng::FocusTarget>& out) { (void)out; }
    virtual void focusPlaces(eng::GameObject* held, std::vector<eng::FocusTarget>& out);

    // ---- helpers ----------------------------------------------------------
    // Adds `o` for the ring when its collider is on.
    void offer(std::vector<eng::FocusTarget>& out, eng::GameObject* o, eng::FocusTarget::Kind kind);
    // A place at the middle of the target's collider (its position when it has none on).
    eng::FocusTarget placeAt(eng::GameObject* target);
    // `location` := the pointer's world point, z 0.
    void takeLocation();
    // The object's collider is on and its bounds hold `location`.
    bool touched(const eng::GameObject* o) const;
    // Return to place (restore, sprites to "Default", drag over, hint per settings).
    void returnToPlace();
    // Hold-to-scroll press: sets one flag (left first) and `stop`; false on a miss.
    bool pressScroll(const eng::GameObject* left, const eng::GameObject* right, bool& isLeft, bool& isRight);
    // One frame of a held scroll button: the view's world x moves by `unitsPerSecond`
    // of scaled frame time (the levels check their own limits first).
    void scrollX(eng::GameObject* view, float unitsPerSecond);

    static eng::BoxCollider2D* colliderOf(const eng::GameObject* o);
    static void setCollider(const eng::GameObject* o, bool on);
    static bool colliderOn(const eng::GameObject* o);
    // Collider bounds overlap (touching counts); false when either is off.
    static bool overlapping(const eng::GameObject* a, const eng::GameObject* b);
    // The region drop test around the target's position (all four strict).
    static bool insideRegion(const eng::GameObject* item, const eng::GameObject* target);
    // Every sprite below `root`, inactive ones included.
    static void setSortingLayer(eng::GameObject* root, eng::SortingLayer layer);
    static void show(eng::GameObject* o, bool shown) {
        if (o) o->setActive(shown);
    }
    // Uniform in [lo, hi), from the runtime's random source.
    int randomRange(int lo, int hiExclusive);

    GameManager* manager() const;
    void hintAt(eng::Vec3 pos, eng::Vec3 rot);
    void hideHint();
    // World position of the control that was just pressed (the Next button otherwise).
    eng::Vec3 pressedControlPosition() const;

    const Settings& settings() const { return settings_; }

    eng::GameObject* selectedItem = nullptr;
    eng::Vec3 previousPosition;
    eng::Vec3 previousRotaion;
    eng::Vec3 previousScale;
    eng::Vec3 location;
    eng::Vec3 lastPosition;
    int screen_Id = 0;

private:
    Settings settings_;
    eng::Vec3 liftedFrom_;            // world position at the lift, whatever the level remembers
    eng::ObjectId liftedTowards_ = 0; // the target of the last lift
    bool liftTweenRunning_ = false;
    unsigned liftGeneration_ = 0;
};

// Registers the fields every level shares, for the level's RW_COMPONENT block
// (its .cpp includes engine/Registry.hpp, which completes the builder).
template <class C> void describeDragKit(eng::TypeBuilder<C>& t) {
    t.template field<eng::GameObject*>("next_Btn", &C::next_Btn);
    t.template field<std::vector<eng::GameObject*>>("screens", &C::screens);
    t.method("NEXTSCREEN", &C::NEXTSCREEN);
}
