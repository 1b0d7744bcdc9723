/*
 * Gives one component several behaviours, chosen by the name of the object it sits on: a switch, a
 * box or bin to drag, a filling machine, or a body to tap. Each object handles its own touches,
 * and several of them pass the turn on by switching on the collider of next_Obj. Dropped boxes and
 * bins run through chained tweens, and the last callback updates GameController::Counter, which
 * the objects share. Touches are let through while both isDrag and the shared isRate_US flag are
 * true.
 */
#include "levels/ToolDrag.hpp"

#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Particles.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "levels/HorseHouse.hpp"
#include "levels/PlasticGrander.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"

using eng::GameObject;
using eng::Vec3;

namespace {

// These strings are compared with the object's name, both in the touch handling and in the content
// check, so renaming an object changes what it does.
constexpr const char* kButtons = "Buttons";
constexpr const char* kBox = "Box";
constexpr const char* kDustbin = "Dustbin";
constexpr const char* kMachine = "Machine";
constexpr const char* kBody = "Body";

constexpr int kToolScene = 4;
constexpr int kHorseScene = 7;

constexpr int kBeltLoop = 13;
constexpr int kWaterLoop = 15;
constexpr int kPourLoop = 12;

// The bar is full from 4.79 on; the comparisons are made in double, so a bar
// set to 4.79f (a little under 4.79) still takes one more touch.
constexpr double kBarFull = 4.79;
constexpr float kBarTop = 4.8f;
constexpr float kBarHeight = 0.42f;
// Multiplied by the time of a single frame for each body touched. At a steady 60 frames per second
// a touch adds 7 / 60, about 0.117, so an empty bar passes 4.79 on the 42nd touch.
constexpr float kBarRate = 7; // width per second of the frame in which a body is touched

} // namespace

ToolDrag::ToolDrag()
    : DragKit(Settings{.remember = Remember::Local,
                       .tweenLiftScale = true,
                       .accept = Accept::Once,
                       .releaseHides = ReleaseHides::Hand,
                       .unmovedItem = "Bursh",
                       .lastScreen = -1}) {}

void ToolDrag::start() {
    isDrag = true;
    // In scene 4 isRate_US is left as it was found; the other two branches set it.
    int scene = runtime().scenes().activeBuildIndex();
    if (scene == kToolScene) {
        hintAt({5, -2.11f, 0}, {0, 0, 90});
    } else if (scene == kHorseScene) {
        // Nothing is touched until the rate-us prompt is answered; it restores both.
        GameController::isRate_US = false;
        runtime().time().timeScale = 0;
    } else {
        GameController::isRate_US = true;
    }
}

// isDrag belongs to this object, while isRate_US blocks every tool at once.
bool ToolDrag::touchAllowed() const { return isDrag && GameController::isRate_US; }

void ToolDrag::OnTouchBegin() {
    takeLocation();
    GameObject* self = gameObject();
    // The touch is tested against this object alone, so each tool reacts only to a touch on
    // itself.
    if (!touched(self)) return;
    const std::string& role = self->name;
    if (role == kButtons) {
        ButtonOnAndOff();
    } else if (role == kDustbin || role == kBox) {
        CommonDownMethod(self, col_Obj, {0, 0, 0}, {1, 1});
        if (col_Obj) hintAt(col_Obj->position(), {0, 0, 0});
    } else if (role == kMachine) {
        startMachine();
    } else if (role == kBody) {
        touchBody();
    }
}

// Switches itself off and the next object on, so the switch cannot be pressed again until
// something arms it. The picture is flipped over on each press, and the animators on its children
// start. It is also registered by name below.
void ToolDrag::ButtonOnAndOff() {
    GameObject* self = gameObject();
    setCollider(next_Obj, true);
    setCollider(self, false);
    if (auto* s = self->getComponent<eng::SpriteRenderer>()) s->flipY = !s->flipY;
    for (std::size_t i = 0; i < self->childCount(); ++i)
        if (eng::Animator* a = eng::animatorOf(self->child(i))) a->setEnabled(true);
    GameManager* gm = manager();
    // A non-zero id makes this the belt's switch, with a hint at the next object; 0 gives the
    // water sound and a hint at a fixed place.
    if (id != 0) {
        if (gm) gm->AudioSourceLoop(kBeltLoop, true);
        if (next_Obj) hintAt(next_Obj->position(), {0, 0, 180});
    } else {
        if (gm) gm->AudioWaterLoop(kWaterLoop, true);
        hintAt({2.57f, -2.11f, 0}, {0, 0, 90});
    }
}

// The collider goes off at once so that a second tap cannot restart the filling animation.
void ToolDrag::startMachine() {
    GameObject* self = gameObject();
    if (GameManager* gm = manager()) gm->ButtonSound(0, 0, location);
    setCollider(self, false);
    if (eng::Animator* a = eng::animatorOf(self)) {
        a->setEnabled(true);
        a->play("FillingBoxes");
    }
    hideHint();
}

// Not called from the touch code: it is registered by name below. It shows col_Obj and sets
// isFilling, through which the grinder level learns that a box is being filled.
void ToolDrag::ActiveObject() {
    show(col_Obj, true);
    if (plastic_Grander) plastic_Grander->isFilling = true;
    if (GameManager* gm = manager()) gm->AudioFireLoop(kPourLoop, true);
}

void ToolDrag::touchBody() {
    GameObject* self = gameObject();
    // The bar's own flag: a bar whose frame is hidden still counts.
    if (fill_Bar && fill_Bar->activeSelf()) LoadingBar();
    int r = randomRange(0, 2);
    if (GameManager* gm = manager()) {
        gm->ButtonSound(1, r, location);
        if (animal_Sound >= 0) gm->OtherSound(animal_Sound);
    }
    // A body gives one step of the bar per arming, since with its collider off it takes no more
    // touches.
    setCollider(self, false);
    // The animation sits on the parent, so the parent's animator is started and not one on the
    // body.
    if (eng::Animator* a = eng::animatorOf(self->parent())) {
        a->setEnabled(true);
        a->play(death_Anim);
    }
    if (target) {
        // Sits on the body where the effect's parent has no offset, turn or scale.
        target->localPosition = self->position();
        if (auto* effect = target->child(0) ? target->child(0)->getComponent<eng::ParticleSystem>() : nullptr)
            effect->play();
    }
}

void ToolDrag::LoadingBar() {
    auto* bar = fill_Bar ? fill_Bar->getComponent<eng::SpriteRenderer>() : nullptr;
    if (!bar) return;
    float w = bar->size.x;
    // Growing and finishing are separate touches. A bar at 4.75 that grows by 0.117 is cut back to
    // 4.8 and stays on view; the next touch finds it full and goes on to the closing steps below.
    if (static_cast<double>(w) < kBarFull) {
        float grown = w + kBarRate * runtime().time().deltaTime();
        bar->size = {grown, kBarHeight};
        if (static_cast<double>(grown) > kBarFull) bar->size = {kBarTop, kBarHeight};
        return;
    }
    show(target, false);
    show(col_Obj, false);
    show(next_Obj, false);
    bar->size = {static_cast<float>(kBarFull), kBarHeight};
    show(fill_Bar->parent(), false);
    if (horse_House) {
        show(horse_House->home_Btn, true);
        show(horse_House->reply_Btn, true);
    }
    if (GameManager* gm = manager()) gm->SoundPartilce(false, {0, 0, 0});
}

bool ToolDrag::dropTests(GameObject* item) {
    // A box or bin is examined in every frame once it has moved: its position
    // is never recorded.
    if (item->name == kBox) {
        // A box only has to overlap its target, whereas a bin goes through the region test below.
        if (overlapping(item, col_Obj)) boxSequence(item);
        return false;
    }
    if (item->name == kDustbin) {
        if (insideRegion(item, col_Obj)) binSequence(item);
        return false;
    }
    return true;
}

void ToolDrag::boxSequence(GameObject* box) {
    DragCollision(box, col_Obj);
    // start() is the only place here that sets this back to true, so a delivered box cannot be
    // picked up again.
    isDrag = false;
    // The first leg takes half a second to the place on the belt at pos. The rollers start when it
    // ends, and the second leg carries the box to pos1 in `time` seconds.
    runtime().tweens().localMove(box, Vec3{pos.x, pos.y, 0}, 0.5f).setEase(eng::Ease::Linear).onComplete([this, box] {
        setBeltRunning(true, true);
        if (GameManager* gm = manager()) gm->AudioSourceLoop(kBeltLoop, true);
        runtime().tweens().localMove(box, Vec3{pos1.x, pos1.y, 0}, time).setEase(eng::Ease::Linear).onComplete([this] {
            boxArrived();
        });
        logCounter();
    });
}

void ToolDrag::boxArrived() {
    int& Counter = GameController::Counter;
    // The first seven boxes find 0 to 6 and raise the counter. The eighth finds 7, sets it back to
    // 0 and plays the success effect.
    if (Counter < 7) {
        ++Counter;
    } else {
        Counter = 0;
        if (GameManager* gm = manager()) gm->SoundPartilce(true, {0, 0, 0});
    }
    setCollider(next_Obj, true);
    if (next_Obj) hintAt(next_Obj->position(), {0, 0, 180});
    // Stops the rollers without resetting them, so they freeze where they are; the next box
    // restarts them from the beginning.
    setBeltRunning(false, false);
    if (GameManager* gm = manager()) gm->AudioSourceLoop(5, false);
    selectedItem = nullptr;
}

void ToolDrag::binSequence(GameObject* bin) {
    DragCollision(bin, col_Obj);
    // Kept in a local so that both legs use the same place, even if col_Obj is changed in between.
    GameObject* place = col_Obj;
    runtime().tweens().move(bin, place->position(), 0.5f).setEase(eng::Ease::Linear).onComplete([this, bin, place] {
        Vec3 t = place->position();
        runtime().tweens().move(bin, {t.x, t.y - 1.5f, 0}, 1.0f).setEase(eng::Ease::Linear).onComplete([this, bin] {
            binDropped(bin);
        });
        logCounter();
    });
}

void ToolDrag::binDropped(GameObject* bin) {
    show(bin, false);
    int& Counter = GameController::Counter;
    GameManager* gm = manager();
    // The first five bins find 0 to 4 and arm next_Obj. The sixth finds 5 and ends the task, one
    // more than the five buckets of PlasticMaterial.
    if (Counter > 4) {
        Counter = 0;
        if (gm) gm->SoundPartilce(true, {0, 0, 0});
        show(target, false);
        // Shared by both ways of ending: after next_Obj has driven off for two seconds, or at once
        // when there is none.
        auto finish = [this] {
            if (GameManager* m = manager()) m->AudioSourceLoop(3, false);
            show(next_Btn, true);
        };
        if (next_Obj) {
            runtime().tweens().localMove(next_Obj, {10, 15, 0}, 2.0f).setEase(eng::Ease::Linear).onComplete(finish);
        } else {
            finish(); // nothing to drive off: the task still ends
        }
    } else {
        ++Counter;
        setCollider(next_Obj, true);
        if (next_Obj) hintAt(next_Obj->position(), {0, 0, 180});
    }
    selectedItem = nullptr;
}

// Once the object's collider is off, a release no longer pulls it back, so it cannot interrupt the
// tweens that carry it.
bool ToolDrag::releaseAllowed(GameObject*) const { return colliderOn(gameObject()); }

// An object that goes back to its place was not delivered, so the next one must not be touchable
// yet.
void ToolDrag::beforeReturn(GameObject*) { setCollider(next_Obj, false); }

// Children without an animator are skipped, so the belt may also have plain parts.
void ToolDrag::setBeltRunning(bool running, bool restart) {
    if (!belt_Btn) return;
    for (std::size_t i = 0; i < belt_Btn->childCount(); ++i) {
        eng::Animator* a = eng::animatorOf(belt_Btn->child(i));
        if (!a) continue;
        a->setEnabled(running);
        if (restart) a->reset();
    }
}

void ToolDrag::logCounter() {
    runtime().log().info("GameController.Counter " + std::to_string(GameController::Counter));
}

void ToolDrag::focusThings(std::vector<eng::FocusTarget>& out) {
    const std::string& role = gameObject()->name;
    if (role == kButtons || role == kMachine || role == kBody) offer(out, gameObject(), eng::FocusTarget::Kind::Press);
    else if (role == kDustbin || role == kBox) offer(out, gameObject(), eng::FocusTarget::Kind::Lift);
}

// ---- content --------------------------------------------------------------

namespace {

using eng::LoadContext;

void checkTool(const ToolDrag& t, LoadContext& ctx, const std::string& path) {
    const GameObject& self = *t.gameObject();
    const std::string& role = self.name;
    bool known = role == kButtons || role == kBox || role == kDustbin || role == kMachine || role == kBody;
    // This comes before the collider test, so an object with another name may do without one.
    if (!known) return; // a tool of another name takes no touches
    if (!self.getComponent<eng::BoxCollider2D>())
        ctx.fail(path, "the tool object '" + role + "' needs a BoxCollider2D to be touched");
    auto needCollider = [&](const GameObject* o, const char* field, const std::string& why) {
        if (!o) ctx.fail(path + "/" + field, "a \"" + role + "\" needs " + field + " (" + why + ")");
        if (!o->getComponent<eng::BoxCollider2D>())
            ctx.fail(path + "/" + field, std::string(field) + " '" + o->name + "' needs a BoxCollider2D (" + why + ")");
    };
    if (role == kBox) {
        needCollider(t.col_Obj, "col_Obj", "the belt it is dropped on");
        if (t.time < 0) ctx.fail(path + "/time", "time cannot be negative");
    } else if (role == kDustbin) {
        // Unlike the box's target, this place is not required to have a collider.
        if (!t.col_Obj) ctx.fail(path + "/col_Obj", "a \"Dustbin\" needs col_Obj, the place it drops into");
    } else if (role == kMachine) {
        eng::Animator* a = eng::animatorOf(&self);
        if (!a || !a->hasState("FillingBoxes"))
            ctx.fail(path, "the machine needs an Animator with a state \"FillingBoxes\"");
    } else if (role == kBody) {
        // Looks at the parent because touchBody plays death_Anim there.
        eng::Animator* a = eng::animatorOf(self.parent());
        if (!a || !a->hasState(t.death_Anim))
            ctx.fail(path + "/death_Anim",
                     "a \"Body\" needs a parent with an Animator that has the state '" + t.death_Anim + "'");
        if (t.fill_Bar && !t.fill_Bar->getComponent<eng::SpriteRenderer>())
            ctx.fail(path + "/fill_Bar", "the bar needs a SpriteRenderer whose size is its fill");
    }
}

} // namespace

RW_COMPONENT(ToolDrag) {
    // describeDragKit is not called here, so next_Btn, which binDropped shows at the end, has to
    // be registered separately.
    t.template field<eng::GameObject*>("next_Btn", &ToolDrag::next_Btn);
    t.field("plastic_Grander", &ToolDrag::plastic_Grander)
        .field("horse_House", &ToolDrag::horse_House)
        .field("death_Anim", &ToolDrag::death_Anim)
        .field("fill_Bar", &ToolDrag::fill_Bar)
        .field("target", &ToolDrag::target)
        .field("belt_Btn", &ToolDrag::belt_Btn)
        .field("pos", &ToolDrag::pos)
        .field("pos1", &ToolDrag::pos1)
        .field("col_Obj", &ToolDrag::col_Obj)
        .field("next_Obj", &ToolDrag::next_Obj)
        .field("time", &ToolDrag::time)
        .field("id", &ToolDrag::id)
        .field("animal_Sound", &ToolDrag::animal_Sound)
        .method("ButtonOnAndOff", &ToolDrag::ButtonOnAndOff)
        .method("ActiveObject", &ToolDrag::ActiveObject)
        .check(checkTool);
}
