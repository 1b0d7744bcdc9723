#include "shell/LevelInstruction.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"

void LevelInstruction::update() {
    eng::Runtime& rt = runtime();
    // A scene that opens with time stopped (the farm's prompt) speaks once it runs.
    if (!spoken_ && rt.time().timeScale > 0 && !GameManager::is_Setting) Say();
    if (rt.time().unscaledTime() - saidAt_ >= repeatAfter) setButtonResting(false);
}

void LevelInstruction::Say() {
    eng::Runtime& rt = runtime();
    if (rt.time().unscaledTime() - saidAt_ < repeatAfter) return;
    GameManager* gm = GameManager::Instance(rt);
    if (!gm) return;
    // The template leaves the clip to each scene's copy.
    if (clip.empty()) {
        spoken_ = true;
        rt.log().error("LevelInstruction has no clip to say", gameObject());
        return;
    }
    // Another voice has just begun (a praise, the gate's title): the
    // instruction waits for the next frame rather than being lost.
    if (!gm->Speak(clip)) return;
    spoken_ = true;
    saidAt_ = rt.time().unscaledTime();
    setButtonResting(true);
}

void LevelInstruction::setButtonResting(bool resting) {
    if (auto* b = gameObject()->getComponent<eng::Button>()) b->interactable = !resting;
}

RW_COMPONENT(LevelInstruction) {
    t.field("clip", &LevelInstruction::clip)
        .field("repeatAfter", &LevelInstruction::repeatAfter)
        .method("Say", &LevelInstruction::Say);
}
