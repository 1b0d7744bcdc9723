/*
 * Plays clips and particle bursts by list index, runs the settings popup and leaves scenes through
 * the loading scene. The one-shot sounds share one bounds-checked path, while the three loops
 * share startOrStopLoop, and SounOnOff decides which of them may run. The popup stops time and
 * raises the static is_Setting flag, which other code also reads and writes. A scene change goes
 * through SceneLoad, which stores the destination in LoadingScene before loading scene 0. Most
 * object and channel pointers may be null, and the step that needs one is then skipped.
 */
#include "shell/GameManager.hpp"

#include "core/AdsPlacement.hpp"
#include "engine/Particles.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/ParentSettings.hpp"

// The check looks the object up by its stored id and never touches the cached pointer, which may
// dangle once the object is gone.
GameManager* GameManager::Instance(eng::Runtime& rt) {
    // The cache is only trusted while its object is alive in this runtime.
    if (_instance && rt.findObject(_instanceObject) == nullptr) _instance = nullptr;
    // A failed search leaves the cache empty, so the next call searches again and can find a
    // manager that appears later.
    if (!_instance) {
        _instance = rt.scenes().findComponent<GameManager>();
        _instanceObject = _instance ? _instance->gameObject()->id() : 0;
    }
    return _instance;
}

void GameManager::resetInstance() {
    _instance = nullptr;
    _instanceObject = 0;
}

eng::AudioSource* GameManager::musicChannel() const { return gameObject()->getComponent<eng::AudioSource>(); }

void GameManager::awake() {
    // The original loudness has to be recorded before applyVolumes overwrites it. Null channels
    // are left out here, so the loop in applyVolumes needs no check.
    for (eng::AudioSource* c : {musicChannel(), goodJob_Audio, sceneSound_Audio, otherSound_Audio, taskSound_Audio,
                                loop_Audio, fireLoop_Audio, waterLoop_Audio})
        if (c) ownVolumes_.emplace_back(c, c->volume);
    applyVolumes();
    // With no stored choice the window mode is left as it is.
    if (std::optional<int> full = parents::chosen(runtime(), parents::kFullScreen))
        runtime().app().setFullScreen(*full != 0);
}

void GameManager::applyVolumes() {
    eng::Runtime& rt = runtime();
    for (auto& [channel, own] : ownVolumes_) {
        // Whatever is neither the music nor the praise channel counts as an effect, the scene
        // sound and the loops included.
        const std::string& key = channel == musicChannel()  ? parents::kMusic
                                 : channel == goodJob_Audio ? parents::kVoice
                                                            : parents::kEffects;
        // Scaled from the recorded loudness, not the current one, so repeated calls do not
        // compound: a channel of 0.8 at a factor of 0.5 gives 0.4 each time, not 0.4 and then 0.2.
        channel->volume = own * parents::volume(rt, key);
    }
}

static void setShown(eng::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// The result points into the list itself, so it is valid only while that list is not changed. With
// 3 entries, indexes 0 to 2 give a clip, and -1 or 3 is logged and gives nullptr.
const eng::AudioClip* GameManager::clipAt(const std::vector<eng::AudioClip>& list, const char* listName, int index) {
    if (index >= 0 && index < static_cast<int>(list.size())) return &list[static_cast<std::size_t>(index)];
    runtime().log().error("GameManager: no " + std::string(listName) + "[" + std::to_string(index) +
                              "] (the list has " + std::to_string(list.size()) + " entries); that sound is skipped",
                          gameObject());
    return nullptr;
}

void GameManager::playOnce(eng::AudioSource* channel, const std::vector<eng::AudioClip>& list, const char* listName,
                           int index) {
    // Looked up before the channel is tested, so a bad index is logged even when there is no
    // channel to play on.
    const eng::AudioClip* clip = clipAt(list, listName, index);
    if (clip && channel) channel->playOneShot(*clip);
}

void GameManager::playEffect(int id, eng::Vec3 pos) {
    if (id < 0 || id >= static_cast<int>(paricleSystem.size())) {
        runtime().log().error("GameManager: no paricleSystem[" + std::to_string(id) + "] (the list has " +
                                  std::to_string(paricleSystem.size()) + " entries); that effect is skipped",
                              gameObject());
        return;
    }
    eng::ParticleSystem* effect = paricleSystem[static_cast<std::size_t>(id)];
    // An empty slot inside the list is skipped silently, unlike an index outside it.
    if (!effect) return;
    effect->gameObject()->setPosition(pos);
    effect->play();
}

eng::Vec3 GameManager::pressedPosition() const {
    eng::GameObject* pressed = runtime().ui().selectedObject();
    return pressed ? eng::worldPositionOf(*pressed) : eng::Vec3{};
}

void GameManager::ButtonclickSound(int index) { playOnce(otherSound_Audio, btn_Sound, "btn_Sound", index); }

void GameManager::ButtonSound(int index, int id, eng::Vec3 pos) {
    playOnce(otherSound_Audio, btn_Sound, "btn_Sound", index);
    playEffect(id, pos);
}

void GameManager::OtherSound(int index) { playOnce(otherSound_Audio, other_Sound, "other_Sound", index); }

// Sound and burst are looked up separately, so a bad index for one does not stop the other.
void GameManager::TaskSound(int index, int id, eng::Vec3 pos) {
    playOnce(taskSound_Audio, task_Sound, "task_Sound", index);
    playEffect(id, pos);
}

void GameManager::GoodJobSound(int index) { playOnce(goodJob_Audio, good_JobSound, "good_JobSound", index); }

// Without a praise channel this returns true, so the caller sees the same result as for an
// accepted clip.
bool GameManager::Speak(const eng::AudioClip& clip) { return !goodJob_Audio || goodJob_Audio->say(clip); }

void GameManager::SoundPartilce(bool isTrue, eng::Vec3 pos) {
    eng::Runtime& rt = runtime();
    // Works on the cached manager, which need not be this object, and does nothing when none is
    // found.
    GameManager* gm = Instance(rt);
    if (!gm) return;
    if (isTrue) {
        // One draw picks the jingle, the burst and the praise.
        int k = rt.random().range(2, 9);
        gm->TaskSound(k, k, pos);
        Instance(rt)->GoodJobSound(k);
    } else {
        // The upper bound is excluded, so this gives 11 or 12. Only the burst varies here; the
        // jingle and the praise are fixed.
        int j = rt.random().range(11, 13);
        gm->TaskSound(0, j, pos);
        Instance(rt)->GoodJobSound(11);
    }
}

void GameManager::startOrStopLoop(eng::AudioSource* channel, int index, bool isActive) {
    if (isActive) {
        // A bad index leaves the channel's present clip and state alone, but the SounOnOff call
        // below still runs.
        const eng::AudioClip* clip = clipAt(other_Sound, "other_Sound", index);
        if (channel && clip) {
            // SounOnOff may have disabled the channel earlier, so it is enabled before it is asked
            // to play.
            channel->setEnabled(true);
            channel->clip = *clip;
            channel->loop = true;
            channel->play();
        }
        // Restarts the scene sound and re-checks every loop against the sound switch.
        SounOnOff(false);
    } else if (channel) {
        // Clearing the clip is what makes the stop last: SounOnOff(false) restarts any of the
        // three loops that still has one. The index is not used when stopping.
        channel->clip = {};
        channel->stop();
        channel->loop = false;
    }
}

void GameManager::AudioSourceLoop(int index, bool isActive) { startOrStopLoop(loop_Audio, index, isActive); }
void GameManager::AudioFireLoop(int index, bool isActive) { startOrStopLoop(fireLoop_Audio, index, isActive); }
void GameManager::AudioWaterLoop(int index, bool isActive) { startOrStopLoop(waterLoop_Audio, index, isActive); }

// Note the sense of the argument: true silences and false resumes. The click, task and praise
// channels are not touched, so they can still sound while the loops are held.
void GameManager::SounOnOff(bool isTrue) {
    if (isTrue) {
        // Paused, not cleared: clips and loop flags stay for the resume.
        for (eng::AudioSource* c : {fireLoop_Audio, loop_Audio, waterLoop_Audio, sceneSound_Audio})
            if (c) c->setEnabled(false);
        return;
    }
    // The scene sound resumes whatever the sound icon says; only the loops below depend on it.
    if (sceneSound_Audio) {
        sceneSound_Audio->setEnabled(true);
        sceneSound_Audio->play();
    }
    // A missing icon cannot have been switched off.
    bool soundOn = !sound_On || sound_On->activeSelf();
    for (eng::AudioSource* c : {fireLoop_Audio, loop_Audio, waterLoop_Audio}) {
        if (!c) continue;
        if (!c->clip.empty() && soundOn) {
            c->setEnabled(true);
            c->loop = true;
            c->play();
        } else {
            // The clip is kept here, so a later call with the sound icon shown can start this loop
            // again.
            c->setEnabled(false);
            c->loop = false;
            c->stop();
        }
    }
}

// Flips isMusic even without a music channel, so the flag and the icons stay in step. BreakTime
// also reads the flag before it decides to restart music after a break.
void GameManager::Music() {
    eng::AudioSource* music = musicChannel();
    bool start = !isMusic;
    if (music) {
        if (start) music->play();
        else music->stop();
    }
    eng::GameObject* pressed = runtime().ui().selectedObject();
    eng::Vec3 pos = pressedPosition();
    if (pressed) {
        pressed->setActive(false);
        // The icons are found by their order under the parent: child 0 is shown for music off and
        // child 1 for music on. Reordering them breaks the switch.
        if (pressed->parent()) setShown(pressed->parent()->child(start ? 1 : 0), true);
    }
    isMusic = start;
    ButtonSound(1, 0, pos);
}

// Switches only the three one-shot channels. The loops follow the sound_On icon instead, the next
// time SounOnOff(false) runs, for example from Cross.
void GameManager::Sound() {
    bool on = !isSound;
    for (eng::AudioSource* c : {otherSound_Audio, taskSound_Audio, goodJob_Audio})
        if (c) c->setEnabled(on);
    eng::GameObject* pressed = runtime().ui().selectedObject();
    eng::Vec3 pos = pressedPosition();
    if (pressed) {
        pressed->setActive(false);
        // Same parent order as in Music: child 2 is shown for sound off and child 3 for sound on.
        if (pressed->parent()) setShown(pressed->parent()->child(on ? 3 : 2), true);
    }
    isSound = on;
    ButtonSound(1, 0, pos);
}

void GameManager::setCanvasLayer(eng::SortingLayer layer) {
    if (!setting_Btn || !setting_Btn->parent()) return;
    if (auto* canvas = setting_Btn->parent()->getComponent<eng::Canvas>()) canvas->sortingLayer = layer;
}

void GameManager::SettingButton(bool isTrue, eng::Vec2 pos) {
    if (isTrue) {
        if (setting_Btn) {
            // Only x and y are set, so the button keeps its own depth.
            setting_Btn->localPosition.x = pos.x;
            setting_Btn->localPosition.y = pos.y;
            setting_Btn->setActive(true);
        }
    } else {
        // Hiding the button also drops the popup flag, so the flag no longer blocks the back key
        // in update.
        is_Setting = false;
        setShown(setting_Btn, false);
    }
}

void GameManager::HomeAndReplyButton(bool isTrue, eng::Vec2 pos) {
    if (home_btn) {
        home_btn->localPosition.x = pos.x;
        home_btn->localPosition.y = pos.y;
    }
    setShown(reply_Btn, !isTrue);
}

void GameManager::update() {
    eng::Runtime& rt = runtime();
    // A raised flag or stopped time means that a popup or the break screen holds the game, so the
    // back key must not act behind it.
    if (!rt.input().backReleased() || is_Setting || rt.time().timeScale == 0) return;
    constexpr int kSelection = 2, kFirstLevel = 3;
    int scene = rt.scenes().activeBuildIndex();
    // Scene 2 goes home and scenes from 3 up open the popup; scenes 0 and 1 ignore the key. The
    // settings button must be visible together with its parents, so a level that hides it cannot
    // be paused this way.
    if (scene == kSelection) SceneLoad(true);
    else if (scene >= kFirstLevel && setting_Btn && setting_Btn->activeInHierarchy()) Setting(true);
}

void GameManager::Setting(bool isTrue) {
    if (!isTrue) {
        closePopup();
        return;
    }
    runtime().time().timeScale = 0;
    is_Setting = true;
    setShown(setting_Popup, true);
    setCanvasLayer(eng::SortingLayer::Top);
    SounOnOff(true);
    // Heard although the loops were just silenced, because SounOnOff leaves the click channel
    // enabled.
    ButtonclickSound(0);
}

// Sets time to 1 outright instead of restoring an earlier scale, and leaves the loops and the
// scene sound as they are.
void GameManager::closePopup() {
    runtime().time().timeScale = 1;
    is_Setting = false;
    setShown(setting_Popup, false);
    setCanvasLayer(eng::SortingLayer::Mold);
    ButtonSound(1, 0, pressedPosition());
}

void GameManager::Cross() {
    closePopup();
    // Undoes the silence that Setting(true) began, which closePopup does not do itself.
    SounOnOff(false);
}

void GameManager::SceneLoad(bool isTrue) {
    eng::Runtime& rt = runtime();
    // Opening the popup disabled this channel, so leaving from there has to enable it again before
    // playing.
    if (sceneSound_Audio) {
        sceneSound_Audio->setEnabled(true);
        sceneSound_Audio->play();
    }
    // The loading bar runs on scaled time.
    rt.time().timeScale = 1;
    showAds = isTrue;
    // Read before scene 0 is requested, while the scene to replay is still the active one. A
    // replay from scene 5 stores 5, and going home stores 1.
    int destination = isTrue ? 1 : rt.scenes().activeBuildIndex();
    LoadingScene::sceneIndex = destination;
    rt.scenes().loadScene(0);
    AdsPlacement::is_Ads = true;
    setShown(setting_Popup, false);
    // The 4 has no effect when stopping. Clearing the clips keeps these loops from being resumed
    // in the next scene.
    AudioSourceLoop(4, false);
    AudioFireLoop(4, false);
    ArrowIndecator({0, 0}, {0, 0, 0}, false);
    JaliIndecator({0, 0}, {0, 0, 0}, false);
    setCanvasLayer(eng::SortingLayer::Mold);
    ButtonSound(1, 0, pressedPosition());
    // With false the position and rotation are ignored and the hand is just hidden, as for the
    // arrow and the net above.
    IndicatorMove({0, 0.8f}, {0, 0, 0}, false);
}

static void placeIndicator(eng::GameObject* o, eng::Vec3 pos, eng::Vec3 rot, bool shown) {
    if (!o) return;
    if (shown) {
        // Depth is forced to 0 whatever the caller passes, so (2, 1, -5) is placed at (2, 1, 0). A
        // hidden indicator keeps its last place and rotation.
        o->setPosition({pos.x, pos.y, 0});
        o->setEulerAngles(rot);
    }
    o->setActive(shown);
}

void GameManager::IndicatorMove(eng::Vec3 indPos, eng::Vec3 indRot, bool istrue) {
    placeIndicator(indicator, indPos, indRot, istrue);
}

void GameManager::ArrowIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive) {
    placeIndicator(arrowIndicator, pos, rot, isActive);
}

void GameManager::JaliIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive) {
    placeIndicator(jaliIndicator, pos, rot, isActive);
}

// The strings are the names these members are registered under, so their spelling has to match
// whatever refers to them by name, odd spellings included.
RW_COMPONENT(GameManager) {
    t.field("sceneSound_Audio", &GameManager::sceneSound_Audio)
        .field("otherSound_Audio", &GameManager::otherSound_Audio)
        .field("taskSound_Audio", &GameManager::taskSound_Audio)
        .field("goodJob_Audio", &GameManager::goodJob_Audio)
        .field("loop_Audio", &GameManager::loop_Audio)
        .field("fireLoop_Audio", &GameManager::fireLoop_Audio)
        .field("waterLoop_Audio", &GameManager::waterLoop_Audio)
        .field("btn_Sound", &GameManager::btn_Sound)
        .field("other_Sound", &GameManager::other_Sound)
        .field("task_Sound", &GameManager::task_Sound)
        .field("good_JobSound", &GameManager::good_JobSound)
        .field("paricleSystem", &GameManager::paricleSystem)
        .field("sound_On", &GameManager::sound_On)
        .field("isMusic", &GameManager::isMusic)
        .field("isSound", &GameManager::isSound)
        .field("setting_Btn", &GameManager::setting_Btn)
        .field("setting_Popup", &GameManager::setting_Popup)
        .field("home_btn", &GameManager::home_btn)
        .field("reply_Btn", &GameManager::reply_Btn)
        .field("indicator", &GameManager::indicator)
        .field("arrowIndicator", &GameManager::arrowIndicator)
        .field("jaliIndicator", &GameManager::jaliIndicator)
        .method("Music", &GameManager::Music)
        .method("Sound", &GameManager::Sound)
        .method("Setting", &GameManager::Setting)
        .method("Cross", &GameManager::Cross)
        .method("SceneLoad", &GameManager::SceneLoad);
}
