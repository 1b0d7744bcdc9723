/*
 * Runs a level in two parts: waste items are dragged into a bin, then buckets are dragged onto a
 * truck that drives in, is loaded and drives off. A touch picks up a piece, dropTests looks at
 * where it is held, and an accepted piece travels through a chain of tweens whose completion
 * callbacks move the level on. GameController::Counter serves both parts, first as the number of
 * items sorted and then as the index of the current bucket, so it must be back at 0 in between.
 * While GameController::stop is set, new touches are ignored. The checks at the end run on the
 * level's content, so that the handlers can rely on the truck's entries and the buckets.
 */
#include "levels/PlasticMaterial.hpp"

#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

#include <algorithm>
#include <set>
#include <string>

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// One compartment of the bin per kind of waste.
struct Compartment {
    // Compared with the whole object name, so "Item" does not also match "Item1" or "Item2".
    const char* kind;
    Vec3 hint;    // world
    float x;      // local x of the jump and of the settle
    float settle; // local y where the item comes to rest
};
// An "Item1", for example, jumps to (-4.58, -0.69) and then sinks straight down to y -1.71,
// because the jump and the settle share the same x.
constexpr Compartment kCompartments[] = {
    {"Item", {-3.33f, -0.8f, 0}, -3.4f, -1.86f},
    {"Item1", {-4.49f, -0.8f, 0}, -4.58f, -1.71f},
    {"Item2", {-5.7f, -0.8f, 0}, -5.74f, -1.86f},
};
constexpr float kJumpY = -0.69f;
constexpr int kLastItem = 30;  // Counter before the increment: the 31st item ends the task
constexpr int kLastBucket = 3; // likewise: the fifth bucket
constexpr std::size_t kTruck = 4;
constexpr int kBuckets = 5;
// 31, since the counter values 0 to 30 each take one item.
constexpr int kItems = kLastItem + 1;

// Holding left raises the x of the view and holding right lowers it, which is why the left limit
// is the larger number.
constexpr float kLeftLimit = 16.6f, kRightLimit = -17.0f, kScrollSpeed = 2.0f;
constexpr Vec3 kFirstBucketHint{-5.17f, -2.36f, 0};
// A local place, reached with localMove, unlike the world position of the hint above.
constexpr Vec3 kTruckGone{10, 0.15f, 0};
constexpr Vec3 kUpright{0, 0, 0};
constexpr Vec3 kBucketHint{0, 0, 180};
constexpr int kEngineLoop = 3;
constexpr int kLandSound = 2;

// Gives null for any other name. An object in dust_Equip with such a name can still be picked up,
// but it gets no hint, is not accepted by the bin and does not count towards the 31 that the
// content check asks for.
const Compartment* compartmentOf(const std::string& name) {
    for (const Compartment& c : kCompartments)
        if (name == c.kind) return &c;
    return nullptr;
}

} // namespace

PlasticMaterial::PlasticMaterial()
    : DragKit(Settings{.remember = Remember::World,
                       .tweenLiftScale = true,
                       .accept = Accept::DisarmWhenTrue,
                       .releaseHides = ReleaseHides::Hand,
                       .unmovedItem = "Bursh",
                       .lastScreen = 1}) {}

// The limit is tested before the step, so the view can end up past it by part of one frame's
// movement. It then stands still until the other button brings it back.
void PlasticMaterial::levelFrame() {
    if (!bg) return;
    if (isLeft && bg->position().x < kLeftLimit) scrollX(bg, kScrollSpeed);
    if (isRight && bg->position().x > kRightLimit) scrollX(bg, -kScrollSpeed);
}

void PlasticMaterial::OnTouchBegin() {
    takeLocation();
    // The touch location is already updated at this point, but while a piece or a scroll button is
    // held a second touch takes nothing.
    if (GameController::stop) return;

    for (GameObject* item : dust_Equip) {
        if (!touched(item)) continue;
        CommonDownMethod(item, dustbin, kUpright, {1.2f, 1.2f});
        // Held still from now on, and when put back.
        if (eng::Animator* a = eng::animatorOf(item)) a->setEnabled(false);
        if (const Compartment* c = compartmentOf(item->name)) hintAt(c->hint, kUpright);
        break;
    }

    if (pressScroll(left, right, isLeft, isRight)) {
        if (GameManager* gm = manager()) gm->AudioSourceLoop(kEngineLoop, true);
        // pressScroll has just set the flags, so isLeft tells which of the two buttons was
        // pressed.
        animateTruck(isLeft ? "TruckBack" : "Tires");
        hideHint();
    }

    // There is no break here as there is for the items: buckets start with their colliders off and
    // are armed one at a time.
    for (GameObject* bucket : dust_Bucket) {
        if (!touched(bucket)) continue;
        CommonDownMethod(bucket, dustpin_Pos, kUpright, {1.2f, 1.2f});
        if (dustpin_Pos) hintAt(dustpin_Pos->position(), kUpright);
    }
}

bool PlasticMaterial::dropTests(GameObject* item) {
    if (const Compartment* c = compartmentOf(item->name)) {
        // Both points use the compartment of the item's own name, wherever over the bin it is
        // held, so an item cannot land in the wrong compartment.
        ItemsCollection({c->x, kJumpY}, {c->x, c->settle});
        return true;
    }
    if (isBucket(item)) {
        // Never recorded: a bucket held still over the truck is still tested.
        bucketTest(item);
        return false;
    }
    return true;
}

void PlasticMaterial::ItemsCollection(Vec2 pos1, Vec2 pos2) {
    GameObject* item = selectedItem;
    // The collider test passes over an item that is already disarmed, so it does not start a
    // second jump while the first is running.
    if (!item || !colliderOn(item) || !overlapping(dustbin, item)) return;
    DragCollision(item, dustbin, true);
    // The item is captured by value because selectedItem may already be another piece when the
    // jump ends half a second later.
    runtime().tweens().localJump(item, {pos1.x, pos1.y, 0}, 1, 1, 0.5f).onComplete([this, item, pos2] {
        itemJumpedIn(item, pos2);
    });
}

void PlasticMaterial::itemJumpedIn(GameObject* item, Vec2 settle) {
    // The child may already hold the next item: its drag and its hint must go on.
    if (GameController::stop && selectedItem != item) setSortingLayer(item, eng::SortingLayer::Default);
    else DragCollision(item, dustbin, false);
    if (GameManager* gm = manager()) gm->OtherSound(kLandSound);
    item->localScale = {0.6f, 0.6f, 0};
    // The item counts as sorted when this settle ends, about one second after it was accepted: 0.5
    // s for the jump and 0.5 s here.
    runtime().tweens().localMove(item, {settle.x, settle.y, 0}, 0.5f).onComplete([this] { itemSorted(); });
}

void PlasticMaterial::itemSorted() {
    int& Counter = GameController::Counter;
    GameManager* gm = manager();
    // The first 30 items find 0 to 29 here and raise the counter. The 31st finds 30, brings up the
    // Next button and sets the counter to 0, which makes dust_Bucket[0] the current bucket for the
    // truck.
    if (Counter >= kLastItem) {
        show(next_Btn, true);
        if (gm) gm->SoundPartilce(false, {0, 0, 0});
        Counter = 0;
    } else {
        ++Counter;
        if (gm) gm->SoundPartilce(true, dustbin ? dustbin->position() : Vec3{});
    }
    runtime().log().info("GameController.Counter++ " + std::to_string(Counter));
}

// Compares pointers and not names, so a bucket may have any name that is not one of the three item
// kinds, which dropTests looks for first.
bool PlasticMaterial::isBucket(const GameObject* o) const {
    return std::find(dust_Bucket.begin(), dust_Bucket.end(), o) != dust_Bucket.end();
}

void PlasticMaterial::bucketTest(GameObject* bucket) {
    if (!dustpin_Pos || !insideRegion(bucket, dustpin_Pos)) return;
    DragCollision(bucket, dustpin_Pos, true);
    // Scrolling is shut off until bucketLoaded. The tweens aim at a position read when they start,
    // so a loading place that scrolled on meanwhile would leave the bucket behind.
    setCollider(left, false);
    setCollider(right, false);
    runtime()
        .tweens()
        .move(bucket, dustpin_Pos->position(), 0.5f)
        .setEase(eng::Ease::Linear)
        .onComplete([this, bucket] { bucketOnTruck(bucket); });
}

void PlasticMaterial::bucketOnTruck(GameObject* bucket) {
    DragCollision(bucket, dustpin_Pos, false);
    if (GameManager* gm = manager()) gm->OtherSound(kLandSound);
    Vec3 t = dustpin_Pos->position();
    // The second move lowers the bucket by 1.5 from the loading place; it is hidden when it
    // arrives.
    runtime().tweens().move(bucket, {t.x, t.y - 1.5f, 0}, 0.5f).setEase(eng::Ease::Linear).onComplete([this, bucket] {
        bucketLoaded(bucket);
    });
    runtime().log().info("GameController.Counter " + std::to_string(GameController::Counter));
}

void PlasticMaterial::bucketLoaded(GameObject* bucket) {
    setCollider(left, true);
    setCollider(right, true);
    show(bucket, false);
    int& Counter = GameController::Counter;
    GameManager* gm = manager();
    // The first four buckets find 0 to 3 here and go to the other branch. The fifth finds 4, and
    // the truck leaves.
    if (Counter > kLastBucket) {
        Counter = 0;
        if (gm) gm->SoundPartilce(true, {0, 0, 0});
        show(touch_Control, false);
        truckLeaves();
    } else {
        // Must come before currentBucket, which uses the counter as its index: after the first
        // bucket it goes from 0 to 1 and dust_Bucket[1] is armed.
        ++Counter;
        GameObject* next = currentBucket();
        setCollider(next, true);
        if (gm) gm->SoundPartilce(true, dustpin_Pos->position());
        if (next) hintAt(next->position(), kBucketHint);
    }
    // The bucket is hidden by now; with the selection cleared, a later release has nothing to put
    // back.
    selectedItem = nullptr;
}

// Reached after the fifth bucket, when touch_Control is already hidden. The Next button appears
// when the two-second drive ends, not at its start.
void PlasticMaterial::truckLeaves() {
    if (GameManager* gm = manager()) gm->AudioSourceLoop(kEngineLoop, true);
    animateTruck("Tires");
    GameObject* t = truck();
    if (!t) return;
    runtime().tweens().localMove(t, kTruckGone, 2.0f).setEase(eng::Ease::Linear).onComplete([this] {
        GameManager* gm = manager();
        if (gm) gm->AudioSourceLoop(kEngineLoop, false);
        show(next_Btn, true);
        if (gm) gm->SoundPartilce(false, {0, 0, 0});
    });
}

void PlasticMaterial::OnTouchEnded() {
    if (!GameController::stop) return;
    // After the sorting this may still be the last sorted item; it goes back
    // to its place on the sorting screen, which is hidden for good by then.
    if (selectedItem) returnToPlace();
    // The flag is tested too, so letting go of a dragged bucket does not run the scroll button's
    // stop sequence.
    if (left && left->name == "Left" && isLeft) releaseScroll(isLeft, "Left");
    if (right && right->name == "Right" && isRight) releaseScroll(isRight, "Right");
}

// Takes the flag by reference so that one body serves both buttons. Clearing GameController::stop
// is what lets the next touch through, and the hint returns to the bucket whose turn it is.
void PlasticMaterial::releaseScroll(bool& flag, const char* logLine) {
    flag = false;
    GameController::stop = false;
    if (GameManager* gm = manager()) gm->AudioSourceLoop(6, false);
    if (eng::Animator* a = truckAnimator()) a->setEnabled(false);
    if (GameObject* b = currentBucket()) hintAt(b->position(), kBucketHint);
    runtime().log().info(logLine);
}

void PlasticMaterial::setUpScreen(int next) {
    // Only the change to the truck's screen needs work: the truck drives in, and truckArrived
    // opens the controls when it stops.
    if (next != 1) return;
    MotorsCars();
    if (GameManager* gm = manager()) gm->AudioSourceLoop(kEngineLoop, true);
}

void PlasticMaterial::beforeLeaving() {
    GameManager::showAds = true;
    LoadingScene::sceneIndex = 4;
}

void PlasticMaterial::MotorsCars() {
    GameObject* t = truck();
    // All three lists are read at index 4, so each must have at least five entries.
    if (!t || pos.size() <= kTruck || time.size() <= kTruck) return;
    Vec2 stopAt = pos[kTruck];
    runtime()
        .tweens()
        .localMove(t, {stopAt.x, stopAt.y, 0}, time[kTruck])
        .setEase(eng::Ease::Linear)
        .onComplete([this] { truckArrived(); });
}

// Until this runs no bucket is armed and the scroll controls have not been shown from here. Arming
// index 0 matches the counter, which itemSorted left at 0.
void PlasticMaterial::truckArrived() {
    if (GameManager* gm = manager()) gm->AudioSourceLoop(kEngineLoop, false);
    show(touch_Control, true);
    if (eng::Animator* a = truckAnimator()) a->setEnabled(false);
    if (!dust_Bucket.empty()) setCollider(dust_Bucket[0], true);
    hintAt(kFirstBucketHint, kUpright);
    if (popup_Text) {
        show(popup_Text, true);
        runtime().routines().start(this, StartText());
        setPopupLayer(true);
    }
}

// Started by truckArrived after the text is shown; it undoes both the showing and the raised
// canvas layer.
eng::Routine PlasticMaterial::StartText() {
    co_await eng::WaitSeconds{1.5f};
    show(popup_Text, false);
    setPopupLayer(false);
}

void PlasticMaterial::setPopupLayer(bool top) {
    GameObject* holder = popup_Text ? popup_Text->parent() : nullptr;
    if (auto* canvas = holder ? holder->getComponent<eng::Canvas>() : nullptr)
        canvas->sortingLayer = top ? eng::SortingLayer::Top : eng::SortingLayer::Default;
}

GameObject* PlasticMaterial::truck() const { return motors_Car.size() > kTruck ? motors_Car[kTruck] : nullptr; }

eng::Animator* PlasticMaterial::truckAnimator() const {
    GameObject* t = truck();
    return t ? eng::animatorOf(t->child(0)) : nullptr;
}

// The animator has to be switched on first, because truckArrived and releaseScroll leave it off
// while the truck stands.
void PlasticMaterial::animateTruck(const char* state) {
    if (eng::Animator* a = truckAnimator()) {
        a->setEnabled(true);
        a->play(state);
    }
}

// Null when the counter is outside the list, so callers test the result before using its position.
GameObject* PlasticMaterial::currentBucket() const {
    int k = GameController::Counter;
    return k >= 0 && static_cast<std::size_t>(k) < dust_Bucket.size() ? dust_Bucket[static_cast<std::size_t>(k)]
                                                                      : nullptr;
}

void PlasticMaterial::focusThings(std::vector<eng::FocusTarget>& out) {
    for (GameObject* item : dust_Equip) offer(out, item, eng::FocusTarget::Kind::Lift);
    offer(out, left, eng::FocusTarget::Kind::Press);
    offer(out, right, eng::FocusTarget::Kind::Press);
    for (GameObject* bucket : dust_Bucket) offer(out, bucket, eng::FocusTarget::Kind::Lift);
}

// ---- content --------------------------------------------------------------

namespace {

using eng::LoadContext;

// Counts the object itself as below the root, then climbs through its parents.
bool below(const GameObject* o, const GameObject* root) {
    for (const GameObject* p = o; p; p = p->parent())
        if (p == root) return true;
    return false;
}

void needColliderOrFail(const GameObject* o, LoadContext& ctx, const std::string& path, const std::string& what) {
    // The next statement dereferences the object, so this relies on fail not returning.
    if (!o) ctx.fail(path, "the level needs " + what);
    if (!o->getComponent<eng::BoxCollider2D>()) ctx.fail(path, what + " '" + o->name + "' needs a BoxCollider2D");
}

void checkPlastic(const PlasticMaterial& p, LoadContext& ctx, const std::string& path) {
    if (!p.next_Btn) ctx.fail(path + "/next_Btn", "the level needs its Next button");
    if (p.screens.size() < 2 || !p.screens[0] || !p.screens[1])
        ctx.fail(path + "/screens", "the level needs two screens: sorting and the truck");
    needColliderOrFail(p.dustbin, ctx, path + "/dustbin", "the bin (dustbin)");
    needColliderOrFail(p.dustpin_Pos, ctx, path + "/dustpin_Pos", "the loading place (dustpin_Pos)");

    // Items put back after the sorting must stay out of sight: under the sorting screen.
    std::set<const GameObject*> sortable;
    // A set is used because the same item listed twice can be sorted just once. An item whose
    // collider starts off is left out of the count as well.
    for (std::size_t i = 0; i < p.dust_Equip.size(); ++i) {
        std::string at = path + "/dust_Equip/" + std::to_string(i);
        const GameObject* item = p.dust_Equip[i];
        needColliderOrFail(item, ctx, at, "an item to sort");
        if (!below(item, p.screens[0])) ctx.fail(at, "item '" + item->path() + "' must lie under screens[0]");
        auto* c = item->getComponent<eng::BoxCollider2D>();
        if (compartmentOf(item->name) && c->enabled()) sortable.insert(item);
    }
    if (static_cast<int>(sortable.size()) < kItems)
        ctx.fail(path + "/dust_Equip", "the sorting needs " + std::to_string(kItems) +
                                           " different items named \"Item\", \"Item1\" or \"Item2\" with their "
                                           "colliders on; it has " +
                                           std::to_string(sortable.size()));

    if (static_cast<int>(p.dust_Bucket.size()) < kBuckets)
        ctx.fail(path + "/dust_Bucket", "the truck needs " + std::to_string(kBuckets) + " buckets, has " +
                                            std::to_string(p.dust_Bucket.size()));
    std::set<const GameObject*> buckets;
    // Only the first five entries are looked at, as the truck leaves after the fifth and later
    // ones never get a turn.
    for (int i = 0; i < kBuckets; ++i) {
        std::string at = path + "/dust_Bucket/" + std::to_string(i);
        const GameObject* b = p.dust_Bucket[static_cast<std::size_t>(i)];
        needColliderOrFail(b, ctx, at, "a bucket");
        if (!buckets.insert(b).second) ctx.fail(at, "bucket '" + b->name + "' is listed twice");
        // Each is armed in its turn; one armed early could be loaded out of order.
        if (b->getComponent<eng::BoxCollider2D>()->enabled())
            ctx.fail(at, "bucket '" + b->name + "' must start with its collider off");
    }

    // The names are checked because OnTouchEnded compares them before it stops a scroll; a button
    // with another name would keep scrolling after its release.
    auto scrollButton = [&](const GameObject* b, const char* field, const char* name) {
        std::string at = path + "/" + field;
        needColliderOrFail(b, ctx, at, std::string("the scroll button ") + field);
        if (b->name != name)
            ctx.fail(at, std::string("the scroll button ") + field + " must be named \"" + name + "\"");
        // Not touchable while sorting, so a release cannot put a sorted item back there.
        if (!below(b, p.screens[1]))
            ctx.fail(at, std::string("the scroll button ") + field + " must lie under screens[1]");
    };
    scrollButton(p.left, "left", "Left");
    scrollButton(p.right, "right", "Right");

    if (p.motors_Car.size() <= kTruck || !p.motors_Car[kTruck])
        ctx.fail(path + "/motors_Car", "entry 4 of motors_Car must be the truck");
    // animateTruck plays these two states by name on the truck's child 0, not on the truck itself.
    const eng::Animator* a = eng::animatorOf(p.motors_Car[kTruck]->child(0));
    if (!a || !a->hasState("TruckBack") || !a->hasState("Tires"))
        ctx.fail(path + "/motors_Car/4",
                 "the truck's child 0 needs an Animator with the states \"TruckBack\" and \"Tires\"");
    if (p.pos.size() <= kTruck) ctx.fail(path + "/pos", "entry 4 of pos must be where the truck stops");
    if (p.time.size() <= kTruck || p.time[kTruck] < 0)
        ctx.fail(path + "/time", "entry 4 of time must be how long the truck takes to arrive (0 or more seconds)");
}

} // namespace

RW_COMPONENT(PlasticMaterial) {
    describeDragKit(t);
    t.field("bg", &PlasticMaterial::bg)
        .field("popup_Text", &PlasticMaterial::popup_Text)
        .field("left", &PlasticMaterial::left)
        .field("right", &PlasticMaterial::right)
        .field("touch_Control", &PlasticMaterial::touch_Control)
        .field("dust_Equip", &PlasticMaterial::dust_Equip)
        .field("dust_Bucket", &PlasticMaterial::dust_Bucket)
        .field("pos", &PlasticMaterial::pos)
        .field("time", &PlasticMaterial::time)
        .field("dustbin", &PlasticMaterial::dustbin)
        .field("dustpin_Pos", &PlasticMaterial::dustpin_Pos)
        .field("motors_Car", &PlasticMaterial::motors_Car)
        .check(checkPlastic);
}
