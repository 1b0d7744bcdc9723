/*
 * Adds up scaled frame time until the parents' limit is reached, then freezes time, raises the
 * shared GameManager::is_Setting flag and silences sound. The panel's own active state is the
 * record that a break is on, and update reasserts the freeze while it shows. Resume passes end to
 * the gate as a callback, and end puts back what begin saved.
 */
#include "shell/BreakTime.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/ParentSettings.hpp"

void BreakTime::awake() {
    if (panel) panel->setActive(false);
}

bool BreakTime::isShown() const { return panel && panel->activeSelf(); }

void BreakTime::update() {
    eng::Runtime& rt = runtime();
    if (isShown()) {
        // A scene start clears the popup flag; the break still holds the game.
        rt.time().timeScale = 0;
        GameManager::is_Setting = true;
        return;
    }
    // Read afresh each frame: going from 600 to 1200 seconds with 500 played restarts the count at
    // 0.
    const float limit = parents::playTimeSeconds(rt);
    if (limit != limit_) {
        limit_ = limit;
        played_ = 0;
    }
    // Zero or less means no limit; without this return the test below would pass at once.
    if (limit <= 0) return;
    played_ += rt.time().deltaTime();
    if (played_ >= limit) begin();
}

void BreakTime::begin() {
    eng::Runtime& rt = runtime();
    // A question left open would let its action through behind the break.
    if (GrownUpGate* gate = GrownUpGate::find(rt); gate && gate->isOpen()) gate->Close();
    // Saved before the overwrites below, because end restores these values.
    timeScaleBefore_ = rt.time().timeScale;
    settingBefore_ = GameManager::is_Setting;
    rt.time().timeScale = 0;
    GameManager::is_Setting = true;
    if (panel) panel->setActive(true);
    if (GameManager* gm = GameManager::Instance(rt)) {
        gm->SounOnOff(true);
        eng::AudioSource* music = gm->musicChannel();
        // Remembered so that end does not start music that was already off.
        musicWasOn_ = music && gm->isMusic && music->isPlaying();
        if (musicWasOn_) music->stop();
    }
}

void BreakTime::end() {
    eng::Runtime& rt = runtime();
    if (panel) panel->setActive(false);
    rt.time().timeScale = timeScaleBefore_;
    GameManager::is_Setting = settingBefore_;
    played_ = 0;
    if (GameManager* gm = GameManager::Instance(rt)) {
        if (musicWasOn_ && gm->musicChannel()) gm->musicChannel()->play();
        gm->SounOnOff(false);
        gm->ButtonclickSound(1);
    }
}

void BreakTime::Resume() {
    if (!isShown()) return;
    GrownUpGate::ask(*this, [this] { end(); });
}

RW_COMPONENT(BreakTime) { t.field("panel", &BreakTime::panel).method("Resume", &BreakTime::Resume); }
