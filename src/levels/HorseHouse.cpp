/*
 * Pans the camera across the farm while an arrow is held, and leaves for another scene from the
 * exit buttons. OnTouchBegin hands isLeft and isRight to pressScroll, levelFrame moves the camera
 * by whichever flag is set, and OnTouchEnded clears them. GameController::stop ties the two touch
 * handlers together: a press is ignored while it is set, a release while it is clear.
 */
#include "levels/HorseHouse.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

using eng::GameObject;
using eng::Vec3;

namespace {
constexpr const char* kLeftName = "Left";
constexpr const char* kRightName = "Right";
constexpr int kMenu = 1;
constexpr int kSelection = 2;
} // namespace

HorseHouse::HorseHouse()
    : DragKit(Settings{.remember = Remember::World,
                       .tweenLiftScale = false,
                       .accept = Accept::Once,
                       .releaseHides = ReleaseHides::Nothing,
                       .unmovedItem = "",
                       .lastScreen = -1}) {}

void HorseHouse::start() {
    show(rate_Us, true);
    isLeft = false;
    isRight = false;
}

bool HorseHouse::touchAllowed() const { return GameController::isRate_US; }

void HorseHouse::OnTouchBegin() {
    takeLocation();
    if (GameController::stop) return;
    if (!pressScroll(left, right, isLeft, isRight)) return;
    int r = randomRange(0, 2);
    // One random number serves as both sound arguments, so the two always match.
    if (GameManager* gm = manager()) gm->ButtonSound(r, r, location);
}

void HorseHouse::OnTouchEnded() {
    if (!GameController::stop) return;
    // Any release lets go of both arrows, whichever one was held.
    if (left && left->name == kLeftName) {
        isLeft = false;
        GameController::stop = false;
        runtime().log().info("Left");
    }
    if (right && right->name == kRightName) {
        isRight = false;
        GameController::stop = false;
        runtime().log().info("Right");
    }
}

void HorseHouse::levelFrame() {
    eng::Camera* cam = runtime().mainCamera();
    if (!cam) return;
    GameObject* view = cam->gameObject();
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // moves the camera 0.04 units. From x = -6.52 it still steps to -6.56, and the next frame
    // refuses to go further left.
    const float step = kPanSpeed * runtime().time().deltaTime();
    // Each limit is tested before the step, so the camera may end one step past it.
    Vec3 p = view->position();
    if (isLeft && p.x >= -kPanLimit) view->setPosition({p.x - step, p.y, kCameraDepth});
    // The position is read again so that a right step starts from where a left step ended. With
    // both flags set between the limits the two steps cancel out; the old value would let the
    // right step win.
    p = view->position();
    if (isRight && p.x <= kPanLimit) view->setPosition({p.x + step, p.y, kCameraDepth});
}

void HorseHouse::SceneLoad(bool isTrue) {
    // The target is stored before scene 0, the loading screen, is asked for.
    LoadingScene::sceneIndex = isTrue ? kMenu : kSelection;
    runtime().scenes().loadScene(0);
    if (GameManager* gm = manager()) gm->ButtonSound(1, 0, pressedControlPosition());
}

void HorseHouse::focusThings(std::vector<eng::FocusTarget>& out) {
    // Held down to pan, as a finger holds them.
    offer(out, left, eng::FocusTarget::Kind::Press);
    offer(out, right, eng::FocusTarget::Kind::Press);
}

// ---- content --------------------------------------------------------------

namespace {

void checkHorseHouse(const HorseHouse& h, eng::LoadContext& ctx, const std::string& path) {
    // A release clears an arrow's flag only by its name: a misnamed arrow would pan for ever.
    auto arrow = [&](const GameObject* o, const char* field, const char* name) {
        const std::string at = path + "/" + field;
        const std::string quoted = std::string("\"") + name + "\"";
        // The tests below dereference the object, so they depend on ctx.fail not returning.
        if (!o) ctx.fail(at, "the level needs its arrow " + quoted);
        if (o->name != name) ctx.fail(at, "the arrow must be named " + quoted);
        if (!o->getComponent<eng::BoxCollider2D>()) ctx.fail(at, "the arrow " + quoted + " needs a BoxCollider2D");
    };
    arrow(h.left, "left", kLeftName);
    arrow(h.right, "right", kRightName);
    if (!h.rate_Us) ctx.fail(path + "/rate_Us", "the level opens with the rate-us prompt: it needs its object");
    if (!h.home_Btn) ctx.fail(path + "/home_Btn", "the level needs its home button");
    if (!h.reply_Btn) ctx.fail(path + "/reply_Btn", "the level needs its replay button");
}

} // namespace

RW_COMPONENT(HorseHouse) {
    // The exit buttons are bound to SceneLoad by this string, so it has to change together with
    // the scene.
    t.field("left", &HorseHouse::left)
        .field("right", &HorseHouse::right)
        .field("rate_Us", &HorseHouse::rate_Us)
        .field("home_Btn", &HorseHouse::home_Btn)
        .field("reply_Btn", &HorseHouse::reply_Btn)
        .method("SceneLoad", &HorseHouse::SceneLoad)
        .check(checkHorseHouse);
}
