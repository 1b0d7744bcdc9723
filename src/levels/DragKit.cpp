/*
 * Runs one drag at a time, with GameController::stop and selectedItem as its state. update() turns
 * pointer input into handler calls; a level's OnTouchBegin picks an item and passes it to
 * CommonDownMethod, which records the pose to restore and sets stop. Moves then refresh location,
 * carry the item and run the level's drop tests, until DragCollision accepts the item or
 * OnTouchEnded puts it back; both clear stop. NEXTSCREEN steps through the screens, and the focus
 * methods read the same state to tell what can be touched.
 */
#include "levels/DragKit.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"

using eng::GameObject;
using eng::Vec3;

void DragKit::update() {
    eng::Input& in = runtime().input();
    // Each test reads the flags afresh: a press that lifts goes on to the move in
    // the same frame, since the pointer counts as held while it is pressed.
    if (in.pointerPressed() && !GameManager::is_Setting && !GameController::stop && touchAllowed()) OnTouchBegin();
    // Release is tested before the move: once returnToPlace has cleared stop, the same frame
    // cannot carry the item again.
    if (in.pointerReleased() && !GameManager::is_Setting && GameController::stop && touchAllowed()) OnTouchEnded();
    if (in.pointerHeld() && !GameManager::is_Setting && GameController::stop && touchAllowed()) OnTouchMoved();
    levelFrame();
}

void DragKit::takeLocation() {
    eng::Camera* cam = runtime().mainCamera();
    if (!cam) return; // nothing to convert with: the last point stands
    Vec3 p = cam->screenToWorld(runtime().input().pointerPosition());
    location = {p.x, p.y, 0};
}

// Tests the stored location, so takeLocation() has to run earlier in the same press.
bool DragKit::touched(const GameObject* o) const {
    eng::BoxCollider2D* c = colliderOf(o);
    return c && c->overlapPoint(location.xy());
}

void DragKit::CommonDownMethod(GameObject* obj, GameObject* other, Vec3 rot, eng::Vec2 scale) {
    if (!obj) return;
    selectedItem = obj;
    setCollider(other, true);
    setSortingLayer(obj, eng::SortingLayer::Mold);
    // Scale and rotation are saved before the lift changes them, since returnToPlace writes these
    // values back.
    previousScale = obj->localScale;
    previousRotaion = obj->eulerAngles();
    obj->setEulerAngles(rot);
    // Remembering the local position lets an item return to its spot under a parent that has moved
    // during the drag; World returns it to the same point in the scene.
    previousPosition = settings_.remember == Remember::World ? obj->position() : obj->localPosition;
    liftedFrom_ = obj->position();
    liftedTowards_ = other ? other->id() : 0;
    Vec3 lifted{scale.x, scale.y, 0};
    if (settings_.tweenLiftScale) {
        liftTweenRunning_ = true;
        // The number ties a completion to its own lift. If lift 1 is followed by lift 2 before its
        // 0.1 s are over, the completion of 1 finds the counter at 2 and leaves the flag of the
        // newer tween alone.
        unsigned generation = ++liftGeneration_;
        runtime().tweens().scale(obj, lifted, 0.1f).setEase(eng::Ease::Linear).onComplete([this, generation] {
            if (generation == liftGeneration_) liftTweenRunning_ = false;
        });
    } else {
        obj->localScale = lifted;
    }
    GameController::stop = true;
    // The upper bound is exclusive, so r is 0 or 1.
    int r = randomRange(0, 2);
    if (GameManager* gm = manager()) gm->ButtonSound(r, r, location);
}

void DragKit::carry(GameObject* item) {
    if (!settings_.unmovedItem.empty() && item->name == settings_.unmovedItem) return;
    item->setPosition(location);
}

void DragKit::OnTouchMoved() {
    // pressScroll sets stop without selecting an item, so a held scroll button must get past this
    // line without carrying anything.
    if (!GameController::stop || !selectedItem) return;
    takeLocation();
    carry(selectedItem);
    // carry() is virtual, so the item is checked again. Any movement at all counts, and an item
    // left in place by the unmovedItem rule gets no drop test from being held.
    if (selectedItem && eng::distance(lastPosition, selectedItem->position()) != 0) {
        if (!dropTests(selectedItem)) return;
    }
    // A drop test may have cleared selectedItem, hence another check before reading its position.
    if (selectedItem) lastPosition = selectedItem->position();
}

// Under SettleWhenTrue and DisarmWhenTrue a level can call this twice, on acceptance and on
// landing. selectedItem is left set; clearing stop is what ends the drag, because the move and
// release handlers refuse to run without it.
void DragKit::DragCollision(GameObject* obj, GameObject* other, bool isTrue) {
    switch (settings_.accept) {
    case Accept::SettleWhenTrue:
        setCollider(obj, false);
        setCollider(other, false);
        setSortingLayer(obj, isTrue ? eng::SortingLayer::Default : eng::SortingLayer::Mold);
        break;
    case Accept::DisarmWhenTrue:
        if (isTrue) {
            setCollider(obj, false);
            setCollider(other, false);
        } else {
            setSortingLayer(obj, eng::SortingLayer::Default);
        }
        break;
    // Returns at once because the two-argument form hides the hint and clears stop itself.
    case Accept::Once: DragCollision(obj, other); return;
    }
    hideHint();
    GameController::stop = false;
}

void DragKit::DragCollision(GameObject* obj, GameObject* other) {
    setCollider(obj, false);
    setCollider(other, false);
    setSortingLayer(obj, eng::SortingLayer::Default);
    hideHint();
    GameController::stop = false;
}

void DragKit::OnTouchEnded() {
    if (!GameController::stop || !selectedItem) return;
    if (!releaseAllowed(selectedItem)) return;
    beforeReturn(selectedItem);
    returnToPlace();
}

void DragKit::returnToPlace() {
    GameObject* item = selectedItem;
    if (!item) return;
    // A lift scale tween still running would leave the item at its lifted
    // scale; it is stopped so the item comes back as it was.
    if (liftTweenRunning_) {
        runtime().tweens().killTarget(item);
        liftTweenRunning_ = false;
    }
    // A tap that lifts and drops in place is no miss; a carry that ends off target is.
    const bool missed = eng::distance(item->position(), liftedFrom_) > kMissDistance && missOnReturn(item);
    // The miss was measured just above, while the item still lay where it was dropped; after these
    // writes the distance would be lost.
    item->localScale = previousScale;
    item->setEulerAngles(previousRotaion);
    // Has to mirror the choice made at the lift, or a local position would be applied as a world
    // one.
    if (settings_.remember == Remember::World) item->setPosition(previousPosition);
    else item->localPosition = previousPosition;
    setSortingLayer(item, eng::SortingLayer::Default);
    selectedItem = nullptr;
    GameController::stop = false;
    if (missed)
        if (GameManager* gm = manager()) gm->OtherSound(kTryAgainSound);
    switch (settings_.releaseHides) {
    case ReleaseHides::Hand: hideHint(); break;
    case ReleaseHides::Arrow:
        if (GameManager* gm = manager()) gm->ArrowIndecator({0, 0, 0}, {0, 0, 0}, false);
        break;
    case ReleaseHides::Nothing: break;
    }
}

// With lastScreen 1, the first press goes from screen 0 to 1 and the second leaves through scene
// 0. With lastScreen -1 and screen_Id 0 neither branch runs, and the press only hides the button,
// clears stop and plays the sound.
void DragKit::NEXTSCREEN() {
    GameController::stop = false;
    show(next_Btn, false);
    if (screen_Id == settings_.lastScreen) {
        // Runs before the load so that the statics it sets are in place for the loading screen.
        beforeLeaving();
        runtime().scenes().loadScene(0);
        screen_Id = 0;
    } else if (screen_Id < settings_.lastScreen) {
        int from = screen_Id;
        switchScreen(from);
        setUpScreen(from + 1);
        // Raised last, so the two hooks above still see the old number in screen_Id.
        screen_Id = from + 1;
    }
    if (GameManager* gm = manager()) gm->ButtonSound(1, 0, pressedControlPosition());
}

void DragKit::switchScreen(int from) {
    // An index outside the list gives null, which show() ignores, so a level may list fewer
    // screens than it counts.
    auto at = [this](int i) -> GameObject* {
        return i >= 0 && static_cast<std::size_t>(i) < screens.size() ? screens[static_cast<std::size_t>(i)] : nullptr;
    };
    show(at(from), false);
    show(at(from + 1), true);
}

// Where both buttons overlap, left wins. The flags are only ever set here, so clearing them and
// stop on release is up to the level.
bool DragKit::pressScroll(const GameObject* left, const GameObject* right, bool& isLeft, bool& isRight) {
    if (touched(left)) isLeft = true;
    else if (touched(right)) isRight = true;
    else return false;
    GameController::stop = true;
    return true;
}

void DragKit::scrollX(GameObject* view, float unitsPerSecond) {
    if (!view) return;
    Vec3 p = view->position();
    // At 2 units per second, a frame of 0.02 s moves the view by 0.04.
    view->setPosition({p.x + unitsPerSecond * runtime().time().deltaTime(), p.y, p.z});
}

eng::BoxCollider2D* DragKit::colliderOf(const GameObject* o) {
    return o ? o->getComponent<eng::BoxCollider2D>() : nullptr;
}

// A null object or one without a collider is skipped, so callers can pass optional targets
// unchecked.
void DragKit::setCollider(const GameObject* o, bool on) {
    if (eng::BoxCollider2D* c = colliderOf(o)) c->setEnabled(on);
}

bool DragKit::colliderOn(const GameObject* o) {
    eng::BoxCollider2D* c = colliderOf(o);
    return c && c->enabled();
}

bool DragKit::overlapping(const GameObject* a, const GameObject* b) {
    eng::BoxCollider2D* ca = colliderOf(a);
    eng::BoxCollider2D* cb = colliderOf(b);
    return ca && cb && ca->overlaps(*cb);
}

bool DragKit::insideRegion(const GameObject* item, const GameObject* target) {
    if (!item || !target) return false;
    Vec3 t = target->position();
    Vec3 p = item->position();
    // The region is lopsided: 0.4 to the left but 1 in the other directions. For a target at x 2,
    // the item's x must lie between 1.6 and 3.
    return p.x > t.x - 0.4f && p.y > t.y - 1 && p.x < t.x + 1 && p.y < t.y + 1;
}

void DragKit::setSortingLayer(GameObject* root, eng::SortingLayer layer) {
    if (!root) return;
    for (eng::SpriteRenderer* s : root->getComponentsInChildren<eng::SpriteRenderer>(true)) s->sortingLayer = layer;
}

int DragKit::randomRange(int lo, int hiExclusive) { return runtime().random().range(lo, hiExclusive); }

GameManager* DragKit::manager() const { return GameManager::Instance(runtime()); }

void DragKit::hintAt(Vec3 pos, Vec3 rot) {
    if (GameManager* gm = manager()) gm->IndicatorMove({pos.x, pos.y, 0}, rot, true);
}

void DragKit::hideHint() {
    if (GameManager* gm = manager()) gm->IndicatorMove({0, 0, 0}, {0, 0, 0}, false);
}

Vec3 DragKit::pressedControlPosition() const {
    if (GameObject* o = runtime().ui().selectedObject()) return eng::worldPositionOf(*o);
    return next_Btn ? eng::worldPositionOf(*next_Btn) : Vec3{};
}

void DragKit::focusTargets(std::vector<eng::FocusTarget>& out) {
    // Uses the same gates as update(), so nothing is offered that a touch would be refused.
    if (GameManager::is_Setting || !touchAllowed()) return;
    if (GameController::stop) {
        // A held scroll button offers nothing; a held item its places.
        if (selectedItem && !selectedItem->destroyed()) focusPlaces(selectedItem, out);
        return;
    }
    focusThings(out);
}

void DragKit::focusPlaces(GameObject*, std::vector<eng::FocusTarget>& out) {
    // The target is kept as an id and looked up again here; after a lift without a target the id
    // is 0.
    if (GameObject* target = runtime().findObject(liftedTowards_)) out.push_back(placeAt(target));
}

void DragKit::offer(std::vector<eng::FocusTarget>& out, GameObject* o, eng::FocusTarget::Kind kind) {
    if (o && o->activeInHierarchy() && colliderOn(o)) out.push_back(eng::worldFocusTarget(runtime(), o, kind));
}

eng::FocusTarget DragKit::placeAt(GameObject* target) {
    return eng::worldFocusTarget(runtime(), target, eng::FocusTarget::Kind::Place);
}
