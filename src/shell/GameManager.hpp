#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace eng {
class ParticleSystem;
enum class SortingLayer;
} // namespace eng

// The persistent manager that owns sound, the settings popup and the hint
// indicators. One per run; reach it through Instance().
class GameManager : public eng::Component {
public:
    static inline bool showAds = false;
    static inline bool Ads_Intialize = true; // the ad service has not been started in this run
    static inline bool is_Setting = false;

    // Channels. The music channel is the AudioSource on the manager's own object.
    eng::AudioSource* sceneSound_Audio = nullptr;
    eng::AudioSource* otherSound_Audio = nullptr;
    eng::AudioSource* taskSound_Audio = nullptr;
    eng::AudioSource* goodJob_Audio = nullptr;
    eng::AudioSource* loop_Audio = nullptr;
    eng::AudioSource* fireLoop_Audio = nullptr;
    eng::AudioSource* waterLoop_Audio = nullptr;

    std::vector<eng::AudioClip> btn_Sound;
    std::vector<eng::AudioClip> other_Sound; // also the source of every looped clip
    std::vector<eng::AudioClip> task_Sound;
    std::vector<eng::AudioClip> good_JobSound;
    std::vector<eng::ParticleSystem*> paricleSystem;

    eng::GameObject* sound_On = nullptr; // the sound-on icon: sound is on while it is shown
    bool isMusic = true;
    bool isSound = true;

    // Settings furniture. The parent of setting_Btn carries the canvas of
    // the button and the popup; the popup's first child is the button panel.
    eng::GameObject* setting_Btn = nullptr;
    eng::GameObject* setting_Popup = nullptr;
    eng::GameObject* home_btn = nullptr;
    eng::GameObject* reply_Btn = nullptr;
    eng::GameObject* indicator = nullptr; // the hint hand
    eng::GameObject* arrowIndicator = nullptr;
    eng::GameObject* jaliIndicator = nullptr;

    // Finds the active manager on first use and caches it; nullptr when there is none.
    static GameManager* Instance(eng::Runtime& runtime);
    static void resetInstance();

    // Sound.
    void ButtonclickSound(int index);
    void ButtonSound(int index, int id, eng::Vec3 pos);
    void OtherSound(int index);
    void TaskSound(int index, int id, eng::Vec3 pos);
    void GoodJobSound(int index);
    void SoundPartilce(bool isTrue, eng::Vec3 pos);
    void AudioSourceLoop(int index, bool isActive);
    void AudioFireLoop(int index, bool isActive);
    void AudioWaterLoop(int index, bool isActive);
    void SounOnOff(bool isTrue);
    void Music();
    void Sound();

    // Settings popup, navigation and hints.
    void SettingButton(bool isTrue, eng::Vec2 pos);
    void HomeAndReplyButton(bool isTrue, eng::Vec2 pos);
    void Setting(bool isTrue);
    void Cross();
    void SceneLoad(bool isTrue);
    void IndicatorMove(eng::Vec3 indPos, eng::Vec3 indRot, bool istrue);
    void ArrowIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive);
    void JaliIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive);

    // The channel on the manager's own object.
    eng::AudioSource* musicChannel() const;

private:
    static inline GameManager* _instance = nullptr;
    static inline eng::ObjectId _instanceObject = 0;

    // A clip or effect by index; an index outside the list is logged and
    // gives nullptr, so the caller skips just that sound or effect.
    const eng::AudioClip* clipAt(const std::vector<eng::AudioClip>& list, const char* listName, int index);
    void playEffect(int id, eng::Vec3 pos);
    void playOnce(eng::AudioSource* channel, const std::vector<eng::AudioClip>& list, const char* listName,
                  int index);
    void startOrStopLoop(eng::AudioSource* channel, int index, bool isActive);
    // Where the button just pressed is, in the world; the origin without one.
    eng::Vec3 pressedPosition() const;
    void setCanvasLayer(eng::SortingLayer layer);
    void closePopup();
};
