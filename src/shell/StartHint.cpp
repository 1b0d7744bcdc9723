/*
 * Moves one way through three phases, from Waiting for the cue, through Armed while the delay
 * counts, to Done, so the hand is shown at most once. In each armed frame the press is looked at
 * before the delay, so a press in the frame where the time runs out still prevents the hint.
 */
#include "shell/StartHint.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"

void StartHint::start() {
    if (!cue) phase_ = Phase::Armed;
}

void StartHint::update() {
    eng::Runtime& rt = runtime();
    if (phase_ == Phase::Done) return;
    if (phase_ == Phase::Waiting) {
        if (!cue || !cue->activeInHierarchy()) return;
        phase_ = Phase::Armed;
    }
    GameManager* gm = GameManager::Instance(rt);
    eng::GameObject* hand = gm ? gm->indicator : nullptr;
    const eng::Input& in = rt.input();
    const int pointer = in.touchCount() > 0 ? in.touch(0).fingerId : -1;
    // The child has started: a press on the scene, not on a button.
    if (in.pointerPressed() && !rt.ui().isPointerOverUi(pointer)) {
        phase_ = Phase::Done;
        // at_ is where this put the hand; the small tolerance absorbs rounding in the position.
        if (shown_ && hand && hand->activeSelf() && eng::distance(hand->position(), at_) < 1e-3f)
            gm->IndicatorMove(at_, {0, 0, angle}, false);
        return;
    }
    // After showing, the phase stays Armed so that the press check above can still hide the hand.
    // Time without a target or hand does not count.
    if (shown_ || !target || !hand) return;
    waited_ += rt.time().deltaTime();
    if (waited_ < delay) return;
    // Something already shows the child what to do.
    if (hand->activeSelf()) {
        phase_ = Phase::Done;
        return;
    }
    const eng::Vec3 p = eng::worldPositionOf(*target);
    at_ = {p.x + offset.x, p.y + offset.y, 0};
    gm->IndicatorMove(at_, {0, 0, angle}, true);
    shown_ = true;
}

RW_COMPONENT(StartHint) {
    t.field("cue", &StartHint::cue)
        .field("target", &StartHint::target)
        .field("offset", &StartHint::offset)
        .field("angle", &StartHint::angle)
        .field("delay", &StartHint::delay);
}
