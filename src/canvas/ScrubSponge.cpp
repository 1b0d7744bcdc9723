/*
 * Keeps the sponge under a held pointer or eases it back to where it stood at start, and tells the
 * canvas each frame whether to read touches or the mouse. The position saved at start serves both
 * as the return target and as the depth of the drag. Apart from that, it reports the picture's
 * screen rectangle to the focus ring.
 */
#include "canvas/ScrubSponge.hpp"

#include "canvas/VoskelMasking.hpp"
#include "engine/Camera.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <algorithm>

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
    // Snapping on the last step prevents overshoot. At speed 12 and a 0.05 s frame the step is
    // 0.6: from 3 units away the sponge covers a fifth of the gap, from 0.5 it lands on rest_.
    gameObject()->setPosition(left <= step || left == 0 ? rest_ : at + d * (step / left));
}

void ScrubSponge::focusTargets(std::vector<eng::FocusTarget>& out) {
    eng::Camera* cam = runtime().mainCamera();
    auto* filter = canvas ? canvas->gameObject()->getComponent<eng::MeshFilter>() : nullptr;
    if (!cam || !filter || !filter->mesh || filter->mesh->vertices.empty()) return;
    eng::GameObject* picture = canvas->gameObject();
    // The bounds start inside out, so the first vertex sets both corners.
    eng::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const eng::Vec3& v : filter->mesh->vertices) {
        eng::Vec2 p = cam->worldToScreen(picture->transformPoint(v));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    eng::FocusTarget t;
    t.object = picture;
    t.kind = eng::FocusTarget::Kind::Rub;
    t.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    t.point = t.rect.center();
    out.push_back(t);
}

RW_COMPONENT(ScrubSponge) { t.field("returnSpeed", &ScrubSponge::returnSpeed).field("canvas", &ScrubSponge::canvas); }
