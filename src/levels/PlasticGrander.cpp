/*
 * Runs a plastic recycling level in three stages: grinding waste pieces, melting the result, and
 * filling boxes on a belt. In the first two, OnTouchBegin picks up an item, dropTests looks for
 * its target, and an accepted item starts a chain of tweens whose callbacks open the next step. In
 * the third, levelFrame grows the current box while isFilling is set. GameController::Counter is
 * shared between stages: it counts placed pieces first and camera stops later, so it must be back
 * at 0 before filling begins. The separate member counter is the index of the box being filled.
 */
#include "levels/PlasticGrander.hpp"

#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"

#include <algorithm>
#include <set>

using eng::GameObject;
using eng::Vec3;

namespace {

constexpr const char* kBoxName = "KachraBox";
constexpr const char* kLighterName = "Lighter";

constexpr int kPieces = 9;
constexpr int kBoxes = 8;
// The first box is filled where the camera already stands, so eight boxes need seven moves.
constexpr int kCameraStops = kBoxes - 1;
constexpr int kScreens = 4;

// A local position, since the jump that uses it is a local one; only x and y are passed on.
constexpr Vec3 kHopperLanding{-2.8f, 2, 0};
// A box with a full height of 2 takes five seconds.
constexpr float kFillRate = 0.4f; // box height per second while pouring

constexpr int kSelectionScene = 2;

void enableAnimator(const GameObject* o, bool on) {
    if (eng::Animator* a = eng::animatorOf(o)) a->setEnabled(on);
}

// A null parent gives null, so nested calls such as childOf(childOf(grander_Bowl, 1), 0) carry a
// missing link through to the end instead of dereferencing it.
GameObject* childOf(const GameObject* o, std::size_t i) { return o ? o->child(i) : nullptr; }

} // namespace

// The last screen is index 2 although there are four screen roots, because setUpScreen shows root
// 3 together with root 2.
PlasticGrander::PlasticGrander()
    : DragKit(Settings{.remember = Remember::Local,
                       .tweenLiftScale = true,
                       .accept = Accept::Once,
                       .releaseHides = ReleaseHides::Hand,
                       .unmovedItem = "Bursh",
                       .lastScreen = 2}) {}

void PlasticGrander::start() {
    // Boxes are filled from the highest index down: 7 first, 0 last.
    counter = kBoxes - 1;
    screen_Id = 0;
    isFilling = false;
}

void PlasticGrander::levelFrame() {
    if (isFilling) BoxFilling();
}

void PlasticGrander::OnTouchBegin() {
    takeLocation();
    if (GameController::stop) return;

    // The loop stops at the first piece touched, so a press on two overlapping pieces lifts one.
    // The tests after the loop are independent of it and run for the same press.
    for (GameObject* piece : grander_Equip) {
        if (!touched(piece)) continue;
        CommonDownMethod(piece, grander_Box, {0, 0, 0}, {1.2f, 1.2f});
        // The piece's own animation is switched off for as long as it is carried, and nothing here
        // turns it on again.
        enableAnimator(piece, false);
        hintAt({-2.71f, 1.75f, 0}, {0, 0, 0});
        break;
    }
    if (touched(button)) grinding();
    if (touched(kchra_Box)) {
        CommonDownMethod(kchra_Box, grander_Bowl, {0, 0, 0}, {1, 1});
        enableAnimator(kchra_Box, false);
        hintAt({1.43f, 0.7f, 0}, {0, 0, 0});
    }
    if (touched(lighter)) {
        CommonDownMethod(lighter, fire_Col, {0, 0, 0}, {1, 1});
        // The flame burns from the moment the lighter is lifted. beforeReturn puts it out if the
        // lighter goes back unused, and lighting does so after the fire has caught.
        show(lighter->child(0), true);
        hintAt({1.19f, -3.19f, 0}, {0, 0, 180});
    }
}

// Items are told apart in two ways: waste pieces by membership of grander_Equip, the box and the
// lighter by object name. That is why checkGrinder insists on those two names.
bool PlasticGrander::dropTests(GameObject* item) {
    if (std::find(grander_Equip.begin(), grander_Equip.end(), item) != grander_Equip.end()) {
        ItemsCollection({kHopperLanding.x, kHopperLanding.y}, {0, 0});
        return true;
    }
    // The box and the lighter are tested in every frame once they have moved:
    // their position is never recorded.
    if (item->name == kBoxName) {
        if (overlapping(item, grander_Bowl)) pouring(item);
        return false;
    }
    if (item->name == kLighterName) {
        if (overlapping(item, fire_Col)) lighting(item);
        return false;
    }
    return true;
}

// Works on selectedItem, not on an argument. Nothing happens unless the piece has its collider on,
// overlaps the hopper and finds a slot of its own name; the second parameter is unused.
void PlasticGrander::ItemsCollection(eng::Vec2 pos1, eng::Vec2) {
    GameObject* piece = selectedItem;
    if (!piece || !colliderOn(piece) || !overlapping(piece, grander_Box)) return;
    GameObject* content = childOf(grander_Box, 0);
    GameObject* slot = nullptr;
    // The loop ends at the first slot with a matching name, so two pieces sharing a name would
    // both land in the same slot.
    for (std::size_t i = 0; content && i < content->childCount() && !slot; ++i)
        if (content->child(i)->name == piece->name) slot = content->child(i);
    if (!slot) return; // not this hopper's piece: it stays on the finger

    DragCollision(piece, grander_Box);
    // The callbacks capture the piece and its slot by value, so the chain finishes with this piece
    // even if selectedItem has changed by then. The jump and the move into the slot take half a
    // second each, and only then does piecePlaced count the piece.
    runtime().tweens().localJump(piece, Vec3{pos1.x, pos1.y, 0}, 1, 1, 0.5f).onComplete([this, piece, slot] {
        if (GameManager* gm = manager()) gm->OtherSound(2);
        piece->localScale = {1, 1, 0};
        // The slot's world point as the piece's local one: pieces sit at the origin.
        runtime().tweens().localMove(piece, slot->position(), 0.5f).onComplete([this, piece, slot] {
            piecePlaced(piece, slot);
        });
    });
}

// The loose piece is swapped for the slot object, which stands for it inside the hopper and moves
// with the hopper content during grinding.
void PlasticGrander::piecePlaced(GameObject* piece, GameObject* slot) {
    show(piece, false);
    show(slot, true);
    GameManager* gm = manager();
    int& Counter = GameController::Counter;
    // Counter holds the number of pieces placed before this one. The first eight find 0 to 7 and
    // raise it to 8; the ninth finds 8, falls through and arms the switch.
    if (Counter <= kPieces - 2) {
        ++Counter;
        if (gm) gm->SoundPartilce(true, grander_Box ? grander_Box->position() : Vec3{});
        return;
    }
    setCollider(button, true);
    if (gm) gm->SoundPartilce(true, {0, 0, 0});
    // boxFull reads the same Counter as an index into camera_Pos and needs it to start from 0.
    Counter = 0;
    hintAt({-3.04f, -1.05f, 0}, {0, 0, 90});
}

void PlasticGrander::grinding() {
    // The switch is disarmed first, so a second press cannot start another run over this one.
    setCollider(button, false);
    enableAnimator(handle, true);
    GameManager* gm = manager();
    if (gm) gm->ButtonSound(0, 0, location);
    if (gm) gm->AudioSourceLoop(6, true);
    // The switch stands upright while the grinder runs and is tilted back to -32 degrees when it
    // ends.
    button->setEulerAngles({0, 0, 0});
    hideHint();

    GameObject* content = childOf(grander_Box, 0);
    // The rest of the run, including the Next button, hangs on the tweens of this object;
    // checkGrinder makes sure that it exists.
    if (!content) return;
    auto& tw = runtime().tweens();
    tw.localMove(content, {-0.05f, -1.28f, 0}, 2).setEase(eng::Ease::Linear).onComplete([this, content] {
        show(kch_Particles, true);
        auto& t = runtime().tweens();
        // The heap grows for five seconds, which is the two-second slide below plus the
        // three-second hold after it. Changing one of these times means changing the others. With
        // the first two-second move, Next appears seven seconds after the press.
        if (kchra) t.scale(kchra, {1, 1, 0}, 5).setEase(eng::Ease::Linear);
        t.localMove(content, {1.39f, -1.28f, 0}, 2).setEase(eng::Ease::Linear).onComplete([this, content] {
            // Stays put for three seconds while the heap finishes growing.
            runtime().tweens().localMove(content, {1.39f, -1.28f, 0}, 3).setEase(eng::Ease::Linear).onComplete([this] {
                GameManager* m = manager();
                if (m) m->AudioSourceLoop(3, false);
                show(kch_Particles, false);
                show(next_Btn, true);
                button->setEulerAngles({0, 0, -32});
                enableAnimator(handle, false);
                if (m) m->SoundPartilce(false, {0, 0, 0});
            });
        });
    });
}

// Carries the box through a fixed sequence: half a second to the pouring spot, half a second to
// tilt, three seconds of pouring, then half a second each to straighten up and go home. Each step
// starts in the callback of the one before, so a step added in the middle delays all that follow.
void PlasticGrander::pouring(GameObject* box) {
    DragCollision(box, grander_Box);
    if (GameManager* gm = manager()) gm->OtherSound(11);
    // Taken as a local copy because the callbacks need it seconds later, when the member may
    // already describe another lift.
    Vec3 home = previousPosition; // where it was lifted, for its way back
    auto& tw = runtime().tweens();
    tw.localMove(box, {5.77f, 4.26f, 0}, 0.5f).onComplete([this, box, home] {
        runtime().tweens().rotate(box, {0, 0, -120}, 0.5f).onComplete([this, box, home] {
            auto& t = runtime().tweens();
            if (GameManager* gm = manager()) gm->AudioSourceLoop(14, true);
            show(box->child(0), true);
            // The content shrinks for four seconds but the stream runs for three, so the last of
            // it disappears while the box straightens up and returns. The mass in the bowl reaches
            // full size just as the stream stops.
            if (GameObject* bits = box->child(1)) t.scale(bits, {0, 0, 0}, 4);
            if (GameObject* mass = childOf(grander_Bowl, 0)) t.scale(mass, {2, 3, 0}, 3);
            // Holds the tilt while it empties.
            t.rotate(box, {0, 0, -120}, 3).onComplete([this, box, home] {
                if (GameManager* gm = manager()) gm->AudioSourceLoop(14, false);
                show(box->child(0), false);
                runtime().tweens().rotate(box, {0, 0, 0}, 0.5f).onComplete([this, box, home] {
                    runtime().tweens().localMove(box, home, 0.5f).onComplete([this] {
                        if (GameManager* gm = manager()) gm->SoundPartilce(true, {0, 0, 0});
                        if (!lighter) return;
                        // The lighter is brought within reach only after the box is home, and its
                        // collider comes on only when it has arrived. This keeps the order of
                        // pouring first and lighting second.
                        runtime().tweens().localMove(lighter, {-1.68f, -2.73f, 0}, 0.5f).onComplete([this] {
                            setCollider(lighter, true);
                        });
                    });
                });
            });
        });
    });
}

// Moves the lighter to the burner, lights the fire, takes the lighter back to where it was lifted
// and then off to its parking place. Melting starts when it is back, two seconds after the drop:
// 0.5 to the burner, 1 held there, 0.5 home.
void PlasticGrander::lighting(GameObject* light) {
    DragCollision(light, grander_Box);
    Vec3 home = previousPosition;
    Vec3 burner{0.84f, -3.14f, 0};
    runtime().tweens().localMove(light, burner, 0.5f).onComplete([this, light, home, burner] {
        GameManager* gm = manager();
        if (gm) gm->OtherSound(8);
        if (gm) gm->AudioFireLoop(5, true);
        show(childOf(fire_Col, 0), true);
        // Held at the burner for a second while the fire catches.
        runtime().tweens().localMove(light, burner, 1).onComplete([this, light, home] {
            show(light->child(0), false);
            runtime().tweens().localMove(light, home, 0.5f).onComplete([this, light] {
                // The mass and the draining part of the melted plastic start to animate together;
                // the melted plastic itself follows four seconds later in LiquadPlastic.
                enableAnimator(childOf(grander_Bowl, 0), true);
                enableAnimator(childOf(childOf(grander_Bowl, 1), 0), true);
                // The routine and the lighter's last move run side by side, and neither waits for
                // the other.
                runtime().routines().start(this, LiquadPlastic());
                runtime().tweens().localMove(light, {-1.68f, -5.2f, 0}, 0.5f);
            });
        });
    });
}

// Times the melting from the moment the lighter is back: the melted plastic animates after 4 s,
// the stream opens after 6 s, and draining starts after 6.5 s. It lasts 5 s, so the Next button
// shows at 11.5 s.
eng::Routine PlasticGrander::LiquadPlastic() {
    GameObject* melted = childOf(grander_Bowl, 1);
    co_await eng::WaitSeconds{4};
    enableAnimator(melted, true);
    co_await eng::WaitSeconds{2};
    show(childOf(pipe, 0), true);
    if (GameManager* gm = manager()) gm->AudioSourceLoop(12, true);
    co_await eng::WaitSeconds{0.5f};
    auto& tw = runtime().tweens();
    // The draining part shrinks over the same five seconds in which the tank's liquid grows, so
    // the plastic seems to pass from one to the other. The two durations have to stay equal.
    if (GameObject* drain = childOf(melted, 0)) tw.scale(drain, {0, 0, 0}, 5);
    GameObject* liquid = childOf(liquad_Box, 0);
    // The callback captures only this, because it runs five seconds after the routine body has
    // ended and the routine's locals are gone.
    auto done = [this] {
        show(next_Btn, true);
        show(childOf(pipe, 0), false);
        GameManager* gm = manager();
        if (gm) gm->SoundPartilce(false, {0, 0, 0});
        show(childOf(fire_Col, 0), false);
        if (gm) gm->AudioSourceLoop(5, false);
        if (gm) gm->AudioFireLoop(12, false);
    };
    if (liquid) tw.scale(liquid, {1, 1, 0}, 5).onComplete(done);
    else done(); // no tank to fill: the screen still ends
}

// Does one frame's worth of filling on the box at counter, with the sprite's height as the fill
// level. Once the box is full it closes the machine, steps counter down and hands over to boxFull.
void PlasticGrander::BoxFilling() {
    // After box 0 counter is -1, so the sign is tested before the casts, which would turn it into
    // a huge index.
    if (counter < 0 || static_cast<std::size_t>(counter) >= boxes.size() ||
        static_cast<std::size_t>(counter) >= obj_Size.size()) {
        isFilling = false; // every box is full: nothing is left to pour into
        return;
    }
    // Used without a null test: checkGrinder demands a SpriteRenderer on every box.
    eng::SpriteRenderer* fill = boxes[static_cast<std::size_t>(counter)]->getComponent<eng::SpriteRenderer>();
    float full = obj_Size[static_cast<std::size_t>(counter)];
    float h = fill->size.y;
    // The last step may overshoot, and the next frame corrects it. With a full height of 1 and
    // frames of 0.02 s each step adds 0.008: from 0.996 the height goes to 1.004, and the next
    // call sets it to exactly 1.
    if (h < full) {
        fill->size = {fill->size.x, h + kFillRate * runtime().time().deltaTime()};
        return;
    }
    // Cleared before anything else so that levelFrame does not come back for the next box until
    // filling is started again.
    isFilling = false;
    GameManager* gm = manager();
    if (gm) gm->AudioFireLoop(5, false);
    fill->size = {fill->size.x, full};
    show(pouring_Particles, false);
    if (eng::Animator* a = eng::animatorOf(machine)) {
        a->setEnabled(true);
        a->play("PouringClose");
    }
    --counter;
    boxFull();
}

// Moves on after a full box. Counter is the number of camera moves made so far: the first full box
// finds 0 and goes to camera_Pos[0], the seventh finds 6 and goes to camera_Pos[6], and the eighth
// finds 7 and ends the screen.
void PlasticGrander::boxFull() {
    int& Counter = GameController::Counter;
    GameManager* gm = manager();
    if (Counter < kBoxes - 1) {
        // Shared by both branches below, so the count and the machine move on even without a
        // camera or a stop. With a camera, the machine's collider comes on only when the move is
        // over.
        auto arrive = [this] {
            ++GameController::Counter;
            setCollider(machine, true);
            if (machine) hintAt(machine->position(), {0, 0, 180});
        };
        if (camera && Counter >= 0 && static_cast<std::size_t>(Counter) < camera_Pos.size()) {
            runtime()
                .tweens()
                .localMove(camera, camera_Pos[static_cast<std::size_t>(Counter)], 1)
                .setEase(eng::Ease::Linear)
                .onComplete(arrive);
        } else {
            arrive();
        }
        return;
    }
    if (gm) gm->AudioWaterLoop(15, false);
    show(next_Btn, true);
    // Leaves the shared count at 0 for whatever uses it next.
    Counter = 0;
    if (gm) gm->SoundPartilce(false, camera ? camera->position() : Vec3{});
    setBeltRunning(false);
}

void PlasticGrander::setBeltRunning(bool running) {
    // The belt is optional: checkGrinder does not ask for it, so a scene without one simply has
    // nothing to animate.
    if (!belt_Btn) return;
    for (std::size_t i = 0; i < belt_Btn->childCount(); ++i) enableAnimator(belt_Btn->child(i), running);
}

void PlasticGrander::beforeReturn(GameObject* item) {
    // Undoes the flame that OnTouchBegin lit when the lighter was lifted.
    if (item->name == kLighterName) show(item->child(0), false);
}

void PlasticGrander::setUpScreen(int next) {
    // Only the filling screen needs extra work.
    if (next != 2) return;
    // The filling screen is two roots: the belt, and what rides with the camera.
    if (screens.size() > 3) show(screens[3], true);
    if (GameManager* gm = manager()) gm->AudioFireLoop(5, false);
}

void PlasticGrander::beforeLeaving() {
    GameManager::showAds = true;
    // The chosen level (the grinder itself plays again); a choice that leads
    // nowhere, or back to the loading screen in a loop, goes to the selection.
    int next = SelectionScript::scene_Id;
    int count = static_cast<int>(runtime().scenes().buildList().size());
    // With six scenes in the build list, 1 to 5 are kept, while 0, negative numbers and 6 or more
    // become 2.
    if (next <= 0 || next >= count) next = kSelectionScene;
    LoadingScene::sceneIndex = next;
}

// Offers the objects that OnTouchBegin reacts to, as Lift for those it picks up and Press for the
// switch. An object added there needs an entry here too.
void PlasticGrander::focusThings(std::vector<eng::FocusTarget>& out) {
    for (GameObject* piece : grander_Equip) offer(out, piece, eng::FocusTarget::Kind::Lift);
    offer(out, button, eng::FocusTarget::Kind::Press);
    offer(out, kchra_Box, eng::FocusTarget::Kind::Lift);
    offer(out, lighter, eng::FocusTarget::Kind::Lift);
}

// ---- content --------------------------------------------------------------

namespace {

using eng::LoadContext;

// Names one element of a list in an error path, such as "/screens/3".
std::string at(const std::string& path, std::size_t i) { return path + "/" + std::to_string(i); }

// The null test has to come first, and the second test dereferences the object, so ctx.fail must
// not return.
void needPresentCollider(const GameObject* o, LoadContext& ctx, const std::string& path, const std::string& what) {
    if (!o) ctx.fail(path, what + " is missing");
    if (!o->getComponent<eng::BoxCollider2D>()) ctx.fail(path, what + " '" + o->name + "' needs a BoxCollider2D");
}

// Children are numbered from 0 without gaps, so asking for child 1 also guarantees child 0. The
// callers below rely on this and ask only for the highest index used.
void needChild(const GameObject* o, std::size_t i, LoadContext& ctx, const std::string& path, const std::string& what) {
    if (!o) ctx.fail(path, "is missing (" + what + ")");
    if (!o->child(i)) ctx.fail(path, "'" + o->name + "' needs a child " + std::to_string(i) + " (" + what + ")");
}

// Checks on load what the level code later uses without testing. The order matters: each object is
// checked before its children are read, as with the hopper before its content and the bowl before
// its child 1.
void checkGrinder(const PlasticGrander& p, LoadContext& ctx, const std::string& path) {
    if (p.screens.size() < kScreens)
        ctx.fail(path + "/screens", "the grinder needs " + std::to_string(kScreens) +
                                        " screens (grinding, melting and the two filling roots), has " +
                                        std::to_string(p.screens.size()));
    for (std::size_t i = 0; i < p.screens.size(); ++i)
        if (!p.screens[i]) ctx.fail(at(path + "/screens", i), "a screen cannot be null");
    if (!p.next_Btn) ctx.fail(path + "/next_Btn", "the grinder needs its Next button");

    // Grinding: nine pieces, each with a slot of its own name in the hopper.
    if (p.grander_Equip.size() != kPieces)
        ctx.fail(path + "/grander_Equip", "the grinder takes exactly " + std::to_string(kPieces) +
                                              " waste pieces (the ninth arms the switch), has " +
                                              std::to_string(p.grander_Equip.size()));
    needPresentCollider(p.grander_Box, ctx, path + "/grander_Box", "the hopper");
    needChild(p.grander_Box, 0, ctx, path + "/grander_Box", "the hopper content, which holds the slots");
    const GameObject* content = p.grander_Box->child(0);
    // The names are collected to find duplicates, because ItemsCollection pairs a piece with its
    // slot by name alone.
    std::set<std::string> names;
    for (std::size_t i = 0; i < p.grander_Equip.size(); ++i) {
        const GameObject* piece = p.grander_Equip[i];
        needPresentCollider(piece, ctx, at(path + "/grander_Equip", i), "a waste piece");
        if (!names.insert(piece->name).second)
            ctx.fail(at(path + "/grander_Equip", i),
                     "two waste pieces are named '" + piece->name + "'; each needs a slot of its own name");
        if (!content->findChild(piece->name))
            ctx.fail(at(path + "/grander_Equip", i), "the hopper content has no slot named '" + piece->name + "'");
    }
    needPresentCollider(p.button, ctx, path + "/button", "the switch");

    // Melting.
    needPresentCollider(p.kchra_Box, ctx, path + "/kchra_Box", "the box of ground plastic");
    // dropTests recognises the box only by this name; under another name it would never pour.
    if (p.kchra_Box->name != kBoxName)
        ctx.fail(path + "/kchra_Box", "the box of ground plastic must be named \"KachraBox\"");
    needChild(p.kchra_Box, 1, ctx, path + "/kchra_Box", "child 0 the stream, child 1 the content");
    needPresentCollider(p.lighter, ctx, path + "/lighter", "the lighter");
    // Both dropTests and beforeReturn look for this name.
    if (p.lighter->name != kLighterName) ctx.fail(path + "/lighter", "the lighter must be named \"Lighter\"");
    needChild(p.lighter, 0, ctx, path + "/lighter", "its flame");
    needPresentCollider(p.grander_Bowl, ctx, path + "/grander_Bowl", "the bowl");
    needChild(p.grander_Bowl, 1, ctx, path + "/grander_Bowl", "child 0 the mass, child 1 the melted plastic");
    needChild(p.grander_Bowl->child(1), 0, ctx, path + "/grander_Bowl", "the melted plastic's draining part");
    needPresentCollider(p.fire_Col, ctx, path + "/fire_Col", "the burner");
    needChild(p.fire_Col, 0, ctx, path + "/fire_Col", "the fire");
    needChild(p.pipe, 0, ctx, path + "/pipe", "the stream of melted plastic");
    needChild(p.liquad_Box, 0, ctx, path + "/liquad_Box", "the tank's liquid");

    // Filling: eight boxes with their full heights, seven camera stops.
    if (p.boxes.size() < kBoxes)
        ctx.fail(path + "/boxes", "the belt needs " + std::to_string(kBoxes) +
                                      " boxes (index 7 is filled first), has " + std::to_string(p.boxes.size()));
    // More than eight boxes are allowed, so each entry is checked here and obj_Size is compared
    // with the actual number of boxes.
    for (std::size_t i = 0; i < p.boxes.size(); ++i) {
        if (!p.boxes[i]) ctx.fail(at(path + "/boxes", i), "a box cannot be null");
        if (!p.boxes[i]->getComponent<eng::SpriteRenderer>())
            ctx.fail(at(path + "/boxes", i), "a box needs a SpriteRenderer whose height is its fill");
    }
    if (p.obj_Size.size() < p.boxes.size())
        ctx.fail(path + "/obj_Size", "obj_Size needs a full height for each of the " + std::to_string(p.boxes.size()) +
                                         " boxes, has " + std::to_string(p.obj_Size.size()));
    if (p.camera_Pos.size() < kCameraStops)
        ctx.fail(path + "/camera_Pos", "camera_Pos needs " + std::to_string(kCameraStops) +
                                           " stops (one per box after the first), has " +
                                           std::to_string(p.camera_Pos.size()));
    if (!p.camera) ctx.fail(path + "/camera", "the filling screen needs the camera rig");
    needPresentCollider(p.machine, ctx, path + "/machine", "the filling machine");
    // BoxFilling plays this state by name whenever a box is full.
    eng::Animator* a = eng::animatorOf(p.machine);
    if (!a || !a->hasState("PouringClose"))
        ctx.fail(path + "/machine", "the machine needs an Animator with a state \"PouringClose\"");
}

} // namespace

RW_COMPONENT(PlasticGrander) {
    describeDragKit(t);
    // checkGrinder builds its error paths from these same names, so a field renamed here must be
    // renamed there as well.
    t.field("camera", &PlasticGrander::camera)
        .field("machine", &PlasticGrander::machine)
        .field("belt_Btn", &PlasticGrander::belt_Btn)
        .field("button", &PlasticGrander::button)
        .field("handle", &PlasticGrander::handle)
        .field("kchra", &PlasticGrander::kchra)
        .field("kchra_Box", &PlasticGrander::kchra_Box)
        .field("lighter", &PlasticGrander::lighter)
        .field("pipe", &PlasticGrander::pipe)
        .field("liquad_Box", &PlasticGrander::liquad_Box)
        .field("kch_Particles", &PlasticGrander::kch_Particles)
        .field("pouring_Particles", &PlasticGrander::pouring_Particles)
        .field("grander_Equip", &PlasticGrander::grander_Equip)
        .field("boxes", &PlasticGrander::boxes)
        .field("camera_Pos", &PlasticGrander::camera_Pos)
        .field("obj_Size", &PlasticGrander::obj_Size)
        .field("grander_Box", &PlasticGrander::grander_Box)
        .field("grander_Bowl", &PlasticGrander::grander_Bowl)
        .field("fire_Col", &PlasticGrander::fire_Col)
        .check(checkGrinder);
}
