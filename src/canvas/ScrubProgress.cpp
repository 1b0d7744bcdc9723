#include "canvas/ScrubProgress.hpp"

#include "canvas/VoskelMasking.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

void ScrubProgress::start() {
    if (next_Btn) next_Btn->setActive(false);
    if (hint_Hand) hint_Hand->setActive(true);
    // A hand left pointing from the last level would point at nothing here.
    if (GameManager* gm = GameManager::Instance(runtime())) gm->IndicatorMove({0, 0, 0}, {0, 0, 0}, false);
    if (!canvas) {
        runtime().log().error("ScrubProgress has no canvas to watch", gameObject());
        return;
    }
    subscription_ = canvas->OnPrecentageAlphaChange.add([this](float p) { onProgress(p); });
}

void ScrubProgress::update() {
    if (!hint_Hand || !hint_Hand->activeSelf()) return;
    eng::Runtime& rt = runtime();
    const eng::Input& in = rt.input();
    const int pointer = in.touchCount() > 0 ? in.touch(0).fingerId : -1;
    // The child has started: a press on the scene, not on a button.
    if (in.pointerPressed() && !rt.ui().isPointerOverUi(pointer)) hint_Hand->setActive(false);
}

void ScrubProgress::onDestroy() {
    // The canvas may go first when the scene ends; only unhook from a live one.
    if (canvas && subscription_ && runtime().findObject(canvas->gameObject()->id()))
        canvas->OnPrecentageAlphaChange.remove(subscription_);
    subscription_ = 0;
}

void ScrubProgress::onProgress(float precentage) {
    // Mud came off: the sponge is heard, not on a car that is clean already.
    const double now = runtime().time().unscaledTime();
    if (precentage > latest_ && rub_Sound >= 0 && now - rubbedAt_ >= rubEvery) {
        rubbedAt_ = now;
        if (GameManager* gm = GameManager::Instance(runtime())) gm->OtherSound(rub_Sound);
    }
    latest_ = precentage;
    if (done_ || precentage < showAt) return;
    done_ = true;
    if (next_Btn) next_Btn->setActive(true);
    if (GameManager* gm = GameManager::Instance(runtime())) gm->SoundPartilce(true, canvas->gameObject()->position());
}

void ScrubProgress::Next() {
    eng::Runtime& rt = runtime();
    const int count = static_cast<int>(rt.scenes().buildList().size());
    LoadingScene::sceneIndex = nextScene > 0 && nextScene < count ? nextScene : 1;
    rt.scenes().loadScene(0);
    if (GameManager* gm = GameManager::Instance(rt))
        gm->ButtonSound(1, 0, next_Btn ? eng::worldPositionOf(*next_Btn) : gameObject()->position());
}

RW_COMPONENT(ScrubProgress) {
    t.field("canvas", &ScrubProgress::canvas)
        .field("next_Btn", &ScrubProgress::next_Btn)
        .field("hint_Hand", &ScrubProgress::hint_Hand)
        .field("showAt", &ScrubProgress::showAt)
        .field("nextScene", &ScrubProgress::nextScene)
        .field("rub_Sound", &ScrubProgress::rub_Sound)
        .field("rubEvery", &ScrubProgress::rubEvery);
    t.method("Next", &ScrubProgress::Next);
}
