#include "canvas/ScrubSponge.hpp"

#include "engine/Camera.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

void ScrubSponge::start() { rest_ = gameObject()->position(); }

void ScrubSponge::update() {
    eng::Runtime& rt = runtime();
    eng::Camera* cam = rt.mainCamera();
    if (!cam) return;
    const eng::Input& in = rt.input();
    if (in.mouseButton() && !rt.ui().isPointerOverGameObject()) {
        eng::Vec3 p = cam->screenToWorld(in.mousePosition());
        p.z = rest_.z;
        gameObject()->setPosition(p);
        return;
    }
    const eng::Vec3 at = gameObject()->position();
    const eng::Vec3 d = rest_ - at;
    const float left = eng::distance(rest_, at), step = returnSpeed * rt.time().deltaTime();
    gameObject()->setPosition(left <= step || left == 0 ? rest_ : at + d * (step / left));
}

RW_COMPONENT(ScrubSponge) { t.field("returnSpeed", &ScrubSponge::returnSpeed); }
