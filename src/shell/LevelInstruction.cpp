#include "shell/LevelInstruction.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"

void LevelInstruction::start() {
    current_ = clip;
    cueShown_.assign(cues.size(), false);
    for (std::size_t i = 0; i < cues.size(); ++i) cueShown_[i] = cues[i] && cues[i]->activeInHierarchy();
}

void LevelInstruction::update() {
    eng::Runtime& rt = runtime();
    // A screen that has just come up has its own sentence.
    for (std::size_t i = 0; i < cues.size() && i < cueShown_.size(); ++i) {
        const bool shown = cues[i] && cues[i]->activeInHierarchy();
        if (shown && !cueShown_[i] && i < cueClips.size()) {
            current_ = cueClips[i];
            pending_ = true;
        }
        cueShown_[i] = shown;
    }
    // A scene that opens with time stopped (the farm's prompt) speaks once it runs.
    if (pending_ && rt.time().timeScale > 0 && !GameManager::is_Setting) speak();
    if (rt.time().unscaledTime() - saidAt_ >= repeatAfter) setButtonResting(false);
}

void LevelInstruction::Say() {
    if (runtime().time().unscaledTime() - saidAt_ < repeatAfter) return;
    speak();
}

void LevelInstruction::speak() {
    eng::Runtime& rt = runtime();
    GameManager* gm = GameManager::Instance(rt);
    if (!gm) return;
    pending_ = false;
    // The template leaves the clip to each scene's copy.
    if (current_.empty()) {
        spoken_ = true;
        rt.log().error("LevelInstruction has no clip to say", gameObject());
        return;
    }
    // The voice channel waits for a voice that is speaking, so nothing is lost.
    gm->Speak(current_);
    spoken_ = true;
    saidAt_ = rt.time().unscaledTime();
    setButtonResting(true);
}

void LevelInstruction::setButtonResting(bool resting) {
    if (auto* b = gameObject()->getComponent<eng::Button>()) b->interactable = !resting;
}

namespace {
void checkCues(const LevelInstruction& l, eng::LoadContext& ctx, const std::string& path) {
    if (l.cues.size() != l.cueClips.size())
        ctx.fail(path + "/cueClips", "needs one clip for each of the " + std::to_string(l.cues.size()) + " cues");
}
} // namespace

RW_COMPONENT(LevelInstruction) {
    t.field("clip", &LevelInstruction::clip)
        .field("cues", &LevelInstruction::cues)
        .field("cueClips", &LevelInstruction::cueClips)
        .field("repeatAfter", &LevelInstruction::repeatAfter)
        .method("Say", &LevelInstruction::Say);
    t.check(checkCues);
}
