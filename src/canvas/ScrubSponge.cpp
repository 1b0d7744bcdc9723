#include "canvas/ScrubSponge.hpp"

#include "canvas/VoskelMasking.hpp"
#include "engine/Camera.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

void ScrubSponge::start() { rest_ = gameObject()->position(); }

void ScrubSponge::update() {
    eng::Runtime& rt = runtime();
    const eng::Input& in = rt.input();
    const bool finger = in.touchCount() > 0;
    // Runs before the canvas in the frame, so the switch counts at once.
    if (canvas) canvas->enableTouch = finger;
    eng::Camera* cam = rt.mainCamera();
    if (!cam) return;
    const int pointer = finger ? in.touch(0).fingerId : -1;
    if (in.pointerHeld() && !rt.ui().isPointerOverUi(pointer)) {
        eng::Vec3 p = cam->screenToWorld(in.pointerPosition());
        p.z = rest_.z;
        gameObject()->setPosition(p);
        return;
    }
    const eng::Vec3 at = gameObject()->position();
    const eng::Vec3 d = rest_ - at;
    const float left = eng::distance(rest_, at), step = returnSpeed * rt.time().deltaTime();
    gameObject()->setPosition(left <= step || left == 0 ? rest_ : at + d * (step / left));
}

RW_COMPONENT(ScrubSponge) {
    t.field("returnSpeed", &ScrubSponge::returnSpeed).field("canvas", &ScrubSponge::canvas);
}
