/*
 * Runs a gun-building level in stages: parts are dragged into slots, then sprayed with colour, and
 * on the second screen two handles fill water layers. Progress lives in which colliders are
 * enabled and in the static GameController::Counter, which indexes the current part while building
 * and again while spraying, and is zeroed in between. A finished step enables the collider of the
 * next, so touches, drop tests and focus targets agree on what is current. The checks at the end
 * run on scene data, so that the play code can index lists and children directly.
 */
#include "levels/GunMaking.hpp"

#include "engine/Animation.hpp"
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Particles.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

#include <algorithm>

using eng::GameObject;
using eng::Vec3;

namespace {

// The code tells the pipe from the other items by this name, in carrying, spraying and returning,
// so checkGun insists on it.
constexpr const char* kPipeName = "Pipe";
constexpr const char* kRobotName = "Robot";
constexpr Vec3 kHintDown{0, 0, 180};
constexpr Vec3 kHintSide{0, 0, 90};

// The pipe stays on the table whatever the finger does.
constexpr float kPipeMinX = -5.17f, kPipeMaxX = 3.0f;
constexpr float kPipeMinY = -5.17f, kPipeMaxY = 2.89f;
// The ready point sits on the left limit of the pipe's range, so the first carry does not make it
// jump; the gone point lies well outside that range.
constexpr Vec3 kPipeReady{-5.17f, 0.41f, 0};
constexpr Vec3 kPipeGone{-10.89f, 0.41f, 0};

// Water layers: the first gun fills upwards, the second sideways.
constexpr float kTallWidth = 2.87f, kTallFull = 1.45f, kTallRate = 0.3f;
// From empty, the tall layer takes about 4.8 s (1.45 / 0.3) and the wide one about 4.7 s (3.765 /
// 0.8).
constexpr float kWideHeight = 0.98f, kWideFull = 3.765f, kWideRate = 0.8f;

constexpr int kSprayLoop = 4;
// The step is added per frame of contact, not per second: from alpha 0 it takes about 90 frames to
// reach 0.9, where the rest is filled in at once.
constexpr float kSprayFull = 0.9f, kSprayStep = 0.01f;

eng::SpriteRenderer* spriteOf(GameObject* o) { return o ? o->getComponent<eng::SpriteRenderer>() : nullptr; }

} // namespace

// SettleWhenTrue fits the two-step drop: a part is accepted with false, jumps to its slot, and
// settles with true. The lift scale is set at once, so returning an item has no lift tween to
// stop.
GunMaking::GunMaking()
    : DragKit(Settings{.remember = Remember::World,
                       .tweenLiftScale = false,
                       .accept = Accept::SettleWhenTrue,
                       .releaseHides = ReleaseHides::Arrow,
                       .unmovedItem = "", // the pipe has a rule of its own
                       .lastScreen = 1}) {}

void GunMaking::start() {
    gun_Id = 0;
    isGun2 = false;
    // The robot carries this component too, so it is kept from showing the building hint.
    if (gameObject()->name != kRobotName && !gun_Equip.empty() && gun_Equip[0])
        hintAt(gun_Equip[0]->position(), kHintDown);
}

void GunMaking::levelFrame() {
    // isGun2 is true only while a water layer is filling; turnHandle sets it when the turn ends
    // and layerFull clears it.
    if (!isGun2) return;
    if (runtime().scenes().activeBuildIndex() == 5) GunTesting1(water_Sprite);
    else GunTesting2(water_Sprite);
}

// Tests the touch against each stage in turn. No stage number is needed, because a thing whose
// collider is off cannot be touched.
void GunMaking::OnTouchBegin() {
    takeLocation();

    // The current part is the only one that can be taken; a miss ends the walk.
    for (std::size_t i = 0; i < gun_Equip.size(); ++i) {
        GameObject* part = gun_Equip[i];
        // Null entries and parts already placed have no enabled collider and are passed over. The
        // break below then stops at the first enabled part, touched or not.
        if (!colliderOn(part)) continue;
        if (touched(part)) {
            // Part i belongs in child i of gun_Col, so the order of the list and of the children
            // must match.
            GameObject* slot = gun_Col ? gun_Col->child(i) : nullptr;
            CommonDownMethod(part, slot, {0, 0, 0}, {0.8f, 0.8f});
            if (slot) hintAt(slot->position(), kHintDown);
        }
        break;
    }

    if (pipe && touched(pipe)) {
        auto current =
            std::find_if(coloring_Parts.begin(), coloring_Parts.end(), [](GameObject* p) { return colliderOn(p); });
        if (current != coloring_Parts.end()) {
            // The first part with an enabled collider becomes the pipe's target, which is also
            // where the focus ring and hint lead.
            CommonDownMethod(pipe, *current, {0, 0, 0}, {1, 1});
            show(pipe->child(0), true);
            // overlapping() needs both colliders on, so without this the nozzle would colour
            // nothing.
            setCollider(pipe->child(1), true);
            if (GameManager* gm = manager()) gm->AudioSourceLoop(kSprayLoop, true);
            hintBelowColoringPart();
        }
    }

    if (touched(gameObject())) {
        // Stays off until Robot() turns it on again, so taps during the jump do not restart it.
        setCollider(gameObject(), false);
        playOwnAnimation("RobotJump");
        if (GameManager* gm = manager()) gm->OtherSound(0);
    }

    if (handle1 && touched(handle1)) turnHandle(handle1, waterLayer1, false);
    if (handle2 && touched(handle2)) turnHandle(handle2, waterLayer2, true);
}

// Turns a handle for one second and starts the water only when the turn is complete. gun_Id
// becomes 1 with the second handle, which tells layerFull that no further handle follows.
void GunMaking::turnHandle(GameObject* handle, GameObject* layer, bool second) {
    if (GameManager* gm = manager()) gm->ButtonSound(7, 0, location);
    runtime().tweens().rotate(handle, {0, 0, -180}, 1.0f).setEase(eng::Ease::Linear).onComplete([this, layer, second] {
        if (GameManager* gm = manager()) gm->AudioSourceLoop(kSprayLoop, true);
        water_Sprite = layer;
        if (second) gun_Id = 1;
        isGun2 = true;
    });
    // Switched off at once rather than on completion, so a second tap cannot start another turn
    // with its own completion.
    setCollider(handle, false);
    hideHint();
}

void GunMaking::carry(GameObject* item) {
    if (item->name == kPipeName) {
        // A finger at (5, 4) leaves the pipe at (3, 2.89).
        item->localPosition = {std::clamp(location.x, kPipeMinX, kPipeMaxX),
                               std::clamp(location.y, kPipeMinY, kPipeMaxY), 0};
        return;
    }
    item->setPosition(location);
}

bool GunMaking::dropTests(GameObject* item) {
    if (std::find(gun_Equip.begin(), gun_Equip.end(), item) != gun_Equip.end()) {
        // The slot comes from Counter, not from the part's own index, so both must point at the
        // same part. The sign is tested first because a negative value would turn into a huge
        // index.
        GameObject* slot = gun_Col && GameController::Counter >= 0
                               ? gun_Col->child(static_cast<std::size_t>(GameController::Counter))
                               : nullptr;
        if (slot) ItemsCollection(item, slot, gun_Equip);
        return true;
    }
    if (item->name == kPipeName) {
        // The pipe's position is never recorded, so it sprays while held still.
        Cleaning(coloring_Parts, counter);
        return false;
    }
    return true;
}

void GunMaking::ItemsCollection(GameObject* obj, GameObject* other, const std::vector<GameObject*>& gun_equp) {
    // The enabled collider doubles as the "not yet accepted" mark: DragCollision switches it off,
    // so one drop cannot be accepted twice.
    if (!colliderOn(obj) || !overlapping(other, obj)) return;
    // Comes before the jump because it clears stop: a release during the flight then no longer
    // springs the part back.
    DragCollision(obj, other, false);
    if (GameManager* gm = manager()) gm->OtherSound(8);
    // The list is captured by value, so the completion half a second later does not depend on the
    // caller's reference.
    runtime().tweens().jump(obj, other->position(), 2, 1, 0.5f).onComplete([this, obj, other, gun_equp] {
        partPlaced(obj, other, gun_equp);
    });
}

// Ends the jump and opens the next step. With counter 2 there are three parts: the first two
// landings raise Counter to 1 and 2 and enable that part, while the third finds 2 < 2 false and
// moves on to spraying.
void GunMaking::partPlaced(GameObject* part, GameObject* slot, const std::vector<GameObject*>& gun_equp) {
    DragCollision(part, slot, true);
    part->localScale = {1, 1, 0};
    // The slot's own sprite takes over as the part is hidden, so the gun appears to keep the part.
    if (eng::SpriteRenderer* s = spriteOf(slot)) s->setEnabled(true);
    show(part, false);

    GameManager* gm = manager();
    int& Counter = GameController::Counter;
    if (Counter < counter) {
        ++Counter;
        Vec3 p = gun_Col ? gun_Col->position() : Vec3{};
        if (gm) gm->SoundPartilce(true, p);
        GameObject* next = static_cast<std::size_t>(Counter) < gun_equp.size() ? gun_equp[Counter] : nullptr;
        // Enabled only now that Counter has moved on; a part lifted earlier would be tested
        // against the previous slot.
        setCollider(next, true);
        if (gm) gm->SoundPartilce(true, p);
        if (next) hintAt(next->position() + Vec3{0, 0.5f, 0}, {0, 0, 0});
        return;
    }
    if (!coloring_Parts.empty()) setCollider(coloring_Parts[0], true);
    if (gm) gm->SoundPartilce(true, {0, 0, 0});
    if (pipe) {
        GameObject* p = pipe;
        runtime().tweens().localMove(p, kPipeReady, 0.5f).onComplete([this, p] {
            // The pipe can be taken only once it has arrived, so a finger and the slide do not
            // both move it.
            setCollider(p, true);
            hintAt(p->position(), kHintDown);
        });
    }
    // Spraying counts its parts from 0 again with the same static.
    Counter = 0;
}

// `lastPart` is the declaration's `counter`, named apart from the field it is given.
void GunMaking::Cleaning(const std::vector<GameObject*>& pre_dirts, int lastPart) {
    // Called on each move step while the pipe is held. A missing nozzle makes the overlap test
    // fail, so nothing is coloured.
    GameObject* nozzle = pipe ? pipe->child(1) : nullptr;
    int& Counter = GameController::Counter;
    for (GameObject* part : pre_dirts) {
        if (!colliderOn(part) || !overlapping(part, nozzle)) continue;
        eng::SpriteRenderer* colour = spriteOf(part->child(0));
        if (!colour) continue;
        float a = colour->color.a;
        if (a < kSprayFull) {
            // Alpha is the progress of the part and is stored in the sprite itself, so a part left
            // at 0.5 goes on from there when the pipe is lifted again.
            colour->color = {1, 1, 1, a + kSprayStep};
            continue;
        }
        colour->color = {1, 1, 1, 1};
        setCollider(part, false);
        ++Counter;
        GameManager* gm = manager();
        // Counter now holds the number of finished parts: with lastPart 2, the third one makes it
        // 3 and ends the stage.
        if (Counter == lastPart + 1) {
            Counter = 0;
            GameController::stop = false; // the drag ends with no release
            show(next_Btn, true);
            // With stop cleared, OnTouchEnded does not reach beforeReturn, so the spray sound has
            // to be ended here.
            if (gm) gm->AudioSourceLoop(kSprayLoop, false);
            setCollider(pipe, false);
            runtime().tweens().localMove(pipe, kPipeGone, 1.0f);
            if (gm) gm->SoundPartilce(false, {0, 0, 0});
            hideHint();
            continue;
        }
        auto k = static_cast<std::size_t>(Counter);
        // The next part lies further along the list being walked, so if the nozzle already covers
        // it, it gets its first step in this same pass.
        if (k < pre_dirts.size()) setCollider(pre_dirts[k], true);
        if (k < colors_Mats.size()) giveSprayMaterial(colors_Mats[k]);
        hintBelowColoringPart();
    }
}

void GunMaking::giveSprayMaterial(const eng::MaterialPtr& material) {
    GameObject* spray = pipe ? pipe->child(0) : nullptr;
    // Without a material the spray keeps the one it has.
    if (!spray || !material) return;
    if (auto* particles = spray->getComponent<eng::ParticleSystem>()) particles->material = material;
    // The mist cloud drawn with the particles takes the same colour.
    if (eng::SpriteRenderer* mist = spriteOf(spray)) {
        // The sprite refers to its material by name, whereas the particle system shares the object
        // itself.
        mist->material = material->name;
        mist->color = material->color;
    }
}

void GunMaking::hintBelowColoringPart() {
    auto k = static_cast<std::size_t>(GameController::Counter);
    // A negative or too large Counter, or a null entry, leaves the present hint as it is.
    if (GameController::Counter < 0 || k >= coloring_Parts.size() || !coloring_Parts[k]) return;
    hintAt(coloring_Parts[k]->position() - Vec3{0, 0.5f, 0}, kHintDown);
}

// Undoes what OnTouchBegin switched on for the pipe. The current part keeps its collider, so
// spraying can be taken up again with the next lift.
void GunMaking::beforeReturn(GameObject* item) {
    if (item->name != kPipeName) return;
    show(item->child(0), false);
    setCollider(item->child(1), false);
    if (GameManager* gm = manager()) gm->AudioSourceLoop(kSprayLoop, false);
}

bool GunMaking::missOnReturn(const GameObject* item) const { return item->name != kPipeName; }

void GunMaking::setUpScreen(int next) {
    if (next != 1) return;
    // Only the first handle is enabled here; the second waits until layerFull reports the first
    // layer done.
    setCollider(handle1, true);
    hintAt({-4.2f, 2.29f, 0}, kHintSide);
}

void GunMaking::beforeLeaving() {
    GameManager::showAds = false;
    // The loading screen takes its destination from this static, and NEXTSCREEN calls this hook
    // before it loads scene 0.
    LoadingScene::sceneIndex = 7;
}

// Grows the layer's height by one frame's share, for example 0.006 for a frame of 0.02 s. The last
// step may overshoot, so the following frame sets the exact full size and reports it through
// layerFull, which clears isGun2 and so is reached once per fill.
void GunMaking::GunTesting1(GameObject* water) {
    eng::SpriteRenderer* s = spriteOf(water);
    if (!s) {
        isGun2 = false; // nothing to fill: do not wait for it for ever
        return;
    }
    float h = s->size.y;
    if (h < kTallFull) {
        s->size = {kTallWidth, h + kTallRate * runtime().time().deltaTime()};
        return;
    }
    s->size = {kTallWidth, kTallFull};
    layerFull(water, true);
}

// The sideways twin of GunTesting1: the width grows and the height is held fixed.
void GunMaking::GunTesting2(GameObject* water) {
    eng::SpriteRenderer* s = spriteOf(water);
    if (!s) {
        isGun2 = false;
        return;
    }
    float w = s->size.x;
    if (w < kWideFull) {
        s->size = {w + kWideRate * runtime().time().deltaTime(), kWideHeight};
        return;
    }
    s->size = {kWideFull, kWideHeight};
    layerFull(water, false);
}

// gun_Id decides what follows: 0 means the first layer is full and the second handle is enabled,
// otherwise the test is over and the Next button appears.
void GunMaking::layerFull(GameObject* water, bool byHeight) {
    isGun2 = false;
    GameManager* gm = manager();
    if (gm) gm->AudioSourceLoop(kSprayLoop, false);
    if (gun_Id != 0) {
        show(next_Btn, true);
        if (gm) gm->SoundPartilce(false, {0, 0, 0});
        return;
    }
    setCollider(handle2, true);
    if (gm) gm->SoundPartilce(true, byHeight ? Vec3{0, 0, 0} : water->position());
    hintAt({2.52f, 2.29f, 0}, kHintSide);
}

// Registered by name below, so scene data can call it. It makes the robot touchable again after
// OnTouchBegin has switched its collider off.
void GunMaking::Robot() {
    playOwnAnimation("Robot");
    setCollider(gameObject(), true);
}

void GunMaking::playOwnAnimation(const std::string& state) {
    if (auto* animator = gameObject()->getComponent<eng::Animator>()) {
        // Enabled before playing, so an animator that was switched off still shows the state.
        animator->setEnabled(true);
        animator->play(state);
    }
}

// Has to follow the conditions of OnTouchBegin, or the ring would offer things a press ignores.
// offer() itself drops whatever is inactive or has its collider off.
void GunMaking::focusThings(std::vector<eng::FocusTarget>& out) {
    // Only the current part can be taken.
    auto current = std::find_if(gun_Equip.begin(), gun_Equip.end(), [](GameObject* p) { return colliderOn(p); });
    if (current != gun_Equip.end()) offer(out, *current, eng::FocusTarget::Kind::Lift);
    // The pipe is worth lifting only while some part is waiting for colour, the same test its lift
    // depends on.
    if (std::any_of(coloring_Parts.begin(), coloring_Parts.end(), [](GameObject* p) { return colliderOn(p); }))
        offer(out, pipe, eng::FocusTarget::Kind::Lift);
    if (gameObject()->name == kRobotName) offer(out, gameObject(), eng::FocusTarget::Kind::Press);
    offer(out, handle1, eng::FocusTarget::Kind::Press);
    offer(out, handle2, eng::FocusTarget::Kind::Press);
}

void GunMaking::focusPlaces(GameObject* held, std::vector<eng::FocusTarget>& out) {
    // Building parts use the target of their lift; the second test keeps a null held item from
    // matching a null pipe.
    if (held != pipe || !pipe) {
        DragKit::focusPlaces(held, out);
        return;
    }
    // The pipe sprays where its nozzle is: the finger goes where the nozzle
    // covers the part, and stays there while the part takes its colour.
    GameObject* nozzle = pipe->child(1);
    auto* shape = nozzle ? nozzle->getComponent<eng::BoxCollider2D>() : nullptr;
    eng::Camera* cam = runtime().mainCamera();
    if (!shape || !cam) return;
    eng::Bounds b = shape->bounds();
    // The offset from the pipe to the middle of its nozzle. Where the bounds are empty, it is
    // worked out from the nozzle's local position and the collider's offset.
    Vec3 fromPipe = b.empty ? nozzle->localPosition + Vec3{shape->offset.x, shape->offset.y, 0}
                            : Vec3{b.center().x, b.center().y, 0} - pipe->position();
    for (GameObject* part : coloring_Parts) {
        if (!colliderOn(part)) continue;
        eng::FocusTarget t = placeAt(part);
        // Subtracting the offset aims the nozzle rather than the pipe: if the nozzle sits 1 left
        // of and 2 above the pipe, the finger goes 1 right of and 2 below the part.
        t.point = cam->worldToScreen(part->position() - fromPipe);
        t.holdThere = true;
        out.push_back(t);
    }
}

// ---- content --------------------------------------------------------------

namespace {

using eng::LoadContext;

void needCollider(const GameObject* o, LoadContext& ctx, const std::string& path, const std::string& what) {
    if (!o->getComponent<eng::BoxCollider2D>()) ctx.fail(path, what + " '" + o->name + "' needs a BoxCollider2D");
}

void needList(const std::vector<GameObject*>& list, int count, LoadContext& ctx, const std::string& path,
              const std::string& what) {
    if (static_cast<int>(list.size()) < count)
        ctx.fail(path, what + " needs " + std::to_string(count) + " entries (counter + 1), has " +
                           std::to_string(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) ctx.fail(path + "/" + std::to_string(i), what + " cannot hold null");
        // Dereferences the entry straight after the null check, so these checks depend on ctx.fail
        // not returning.
        needCollider(list[i], ctx, path + "/" + std::to_string(i), what + " entry");
    }
}

// One component serves both the gun and the robot, so empty lists and missing handles are
// accepted, and each filled field brings its own demands.
void checkGun(const GunMaking& g, LoadContext& ctx, const std::string& path) {
    const GameObject& self = *g.gameObject();
    needCollider(&self, ctx, path, "the object carrying GunMaking");
    if (self.name == kRobotName && !self.getComponent<eng::Animator>())
        ctx.fail(path, "the robot needs an Animator with the states \"Robot\" and \"RobotJump\"");
    if (g.counter < 0) ctx.fail(path + "/counter", "counter cannot be negative");
    // Each part needs an entry in the lists, so this is already far more than a scene holds.
    if (g.counter > 10000) ctx.fail(path + "/counter", "counter cannot be more than 10000");
    // counter is the index of the last part, so 2 means three parts. The limit tested above also
    // keeps this addition from overflowing.
    int parts = g.counter + 1;

    if (!g.gun_Equip.empty()) {
        needList(g.gun_Equip, parts, ctx, path + "/gun_Equip", "gun_Equip");
        if (!g.gun_Col) ctx.fail(path + "/gun_Col", "the parts need gun_Col, the parent of their slots");
        if (static_cast<int>(g.gun_Col->childCount()) < parts)
            ctx.fail(path + "/gun_Col",
                     "gun_Col needs a slot child for each of the " + std::to_string(parts) + " parts");
        for (int i = 0; i < parts; ++i)
            needCollider(g.gun_Col->child(static_cast<std::size_t>(i)), ctx, path + "/gun_Col", "slot");
        if (g.coloring_Parts.empty()) ctx.fail(path + "/coloring_Parts", "a built gun needs parts to spray");
        if (!g.next_Btn) ctx.fail(path + "/next_Btn", "the level needs its Next button");
        if (g.screens.size() < 2 || !g.screens[0] || !g.screens[1])
            ctx.fail(path + "/screens", "the level needs two screens: building and testing");
    }
    if (!g.coloring_Parts.empty()) {
        needList(g.coloring_Parts, parts, ctx, path + "/coloring_Parts", "coloring_Parts");
        // Cleaning skips a part without a colour sprite and so would never finish it, which would
        // keep the Next button hidden.
        for (std::size_t i = 0; i < g.coloring_Parts.size(); ++i) {
            GameObject* c = g.coloring_Parts[i]->child(0);
            if (!c || !c->getComponent<eng::SpriteRenderer>())
                ctx.fail(path + "/coloring_Parts/" + std::to_string(i),
                         "a part to spray needs a child 0 with the colour sprite");
        }
        if (static_cast<int>(g.colors_Mats.size()) < parts)
            ctx.fail(path + "/colors_Mats",
                     "colors_Mats needs an entry for each of the " + std::to_string(parts) + " parts to spray");
        if (!g.pipe) ctx.fail(path + "/pipe", "parts to spray need the spray pipe");
    }
    if (g.pipe) {
        if (g.pipe->name != kPipeName) ctx.fail(path + "/pipe", "the spray pipe must be named \"Pipe\"");
        needCollider(g.pipe, ctx, path + "/pipe", "the pipe");
        if (!g.pipe->child(0) || !g.pipe->child(1))
            ctx.fail(path + "/pipe", "the pipe needs the spray (child 0) and the nozzle (child 1)");
        needCollider(g.pipe->child(1), ctx, path + "/pipe", "the nozzle");
    }
    // The water is filled by writing the sprite's size, hence the demand for a sliced or tiled
    // draw mode.
    auto checkHandle = [&](GameObject* handle, GameObject* layer, const char* hName, const char* lName) {
        if (!handle) return;
        needCollider(handle, ctx, path + "/" + hName, "the handle");
        if (!layer) ctx.fail(path + "/" + lName, std::string("the handle needs its water layer ") + lName);
        auto* s = layer->getComponent<eng::SpriteRenderer>();
        if (!s || s->drawMode == eng::SpriteDrawMode::Simple)
            ctx.fail(path + "/" + lName, "a water layer needs a sliced or tiled SpriteRenderer");
    };
    checkHandle(g.handle1, g.waterLayer1, "handle1", "waterLayer1");
    checkHandle(g.handle2, g.waterLayer2, "handle2", "waterLayer2");
    if ((g.handle1 || g.handle2) && !g.next_Btn) ctx.fail(path + "/next_Btn", "the level needs its Next button");
}

void readMaterials(GunMaking& g, const eng::Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.fail(path, "expected a list of materials {\"name\": ..., \"color\": ...}");
    // Emptied first, so reading the field again replaces the list instead of adding to it.
    g.colors_Mats.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string p = path + "/" + std::to_string(i);
        const eng::Json& m = j[i];
        if (!m.is_object()) ctx.fail(p, "a spray material is {\"name\": ..., \"color\": ...}");
        // Each entry gets a Material of its own; a key left out keeps that field's default, and an
        // unknown key is an error, so a misspelling does not pass unnoticed.
        auto out = std::make_shared<eng::Material>();
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (it.key() == "name") eng::FieldCodec<std::string>::read(*it, out->name, ctx, p + "/name");
            else if (it.key() == "color") eng::FieldCodec<eng::Color>::read(*it, out->color, ctx, p + "/color");
            else ctx.fail(p + "/" + it.key(), "unknown spray material key (expected \"name\" or \"color\")");
        }
        g.colors_Mats.push_back(std::move(out));
    }
}

} // namespace

// colors_Mats goes through a custom reader because its entries are built from small objects in the
// scene data.
RW_COMPONENT(GunMaking) {
    describeDragKit(t);
    t.field("pipe", &GunMaking::pipe)
        .field("handle1", &GunMaking::handle1)
        .field("handle2", &GunMaking::handle2)
        .field("waterLayer1", &GunMaking::waterLayer1)
        .field("waterLayer2", &GunMaking::waterLayer2)
        .field("gun_Equip", &GunMaking::gun_Equip)
        .field("gun_Col", &GunMaking::gun_Col)
        .field("coloring_Parts", &GunMaking::coloring_Parts)
        .custom("colors_Mats", readMaterials)
        .field("counter", &GunMaking::counter)
        .method("Robot", &GunMaking::Robot)
        .check(checkGun);
}
