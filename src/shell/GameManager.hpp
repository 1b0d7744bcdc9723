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
    static inline bool showAds = false;      // the next loading screen shows its advert caption
    static inline bool Ads_Intialize = true; // the ad service has not been started in this run
    static inline bool is_Setting = false;   // the settings popup is open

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

    // The back key where no popup took it: the selection goes home, a level
    // opens the settings popup (whose Home leaves it).
    void update() override;

    // Finds the active manager on first use and caches it; nullptr when there is none.
    static GameManager* Instance(eng::Runtime& runtime);
    // Forgets the cached manager (a new run or a test).
    static void resetInstance();

    // Sound. `index` picks a clip from the list named in each line, `id` a burst
    // from paricleSystem played at `pos` (world). An index outside its list is
    // logged and only that clip or burst is skipped.
    void ButtonclickSound(int index);                   // btn_Sound[index] on the other-sound channel
    void ButtonSound(int index, int id, eng::Vec3 pos); // btn_Sound[index], and burst `id` at pos
    void OtherSound(int index);                         // other_Sound[index] once, on the other-sound channel
    void TaskSound(int index, int id, eng::Vec3 pos);   // task_Sound[index] on the task channel, and burst `id`
    void GoodJobSound(int index);                       // good_JobSound[index], the spoken praise
    // Any spoken clip (an instruction) on the praise channel, which says one
    // thing at a time: it waits for a voice that is speaking, never for long.
    bool Speak(const eng::AudioClip& clip);
    // A finished step (true: a random jingle, burst and praise, 2 to 8, one draw)
    // or a finished screen (false: task_Sound[0], burst 11 or 12, "You did it!").
    void SoundPartilce(bool isTrue, eng::Vec3 pos);
    // Starts (isActive) other_Sound[index] looping on the loop, fire or water
    // channel, or stops that channel and clears its clip.
    void AudioSourceLoop(int index, bool isActive);
    void AudioFireLoop(int index, bool isActive);
    void AudioWaterLoop(int index, bool isActive);
    // true pauses the three loops and the scene sound, keeping their clips;
    // false resumes the scene sound and every loop that has a clip, if sound is on.
    void SounOnOff(bool isTrue);
    // Settings buttons: switch music, or the effect channels, on or off; the
    // pressed icon hides and its sibling for the other state shows.
    void Music();
    void Sound();

    // Settings popup, navigation and hints. Positions of buttons are local
    // canvas units; hint positions are world units, rotations Euler degrees.
    void SettingButton(bool isTrue, eng::Vec2 pos);      // shows the settings button at pos, or hides it
    void HomeAndReplyButton(bool isTrue, eng::Vec2 pos); // home button to pos; isTrue hides replay
    // Opens (true) the popup, pausing time and the loops, or closes it (false).
    void Setting(bool isTrue);
    // The popup's close button: closes it and resumes the loops.
    void Cross();
    // Leaves through the loading screen: true goes home to the menu (adverts
    // allowed), false replays the current scene. Loops and hints are stopped.
    void SceneLoad(bool isTrue);
    // Shows the hint hand, arrow or net at pos with rotation rot, or hides it.
    void IndicatorMove(eng::Vec3 indPos, eng::Vec3 indRot, bool istrue);
    void ArrowIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive);
    void JaliIndecator(eng::Vec3 pos, eng::Vec3 rot, bool isActive);

    // The channel on the manager's own object.
    eng::AudioSource* musicChannel() const;

    // Sets every channel to its own loudness times the parents' corner's
    // music, voice or effects volume (the voice is the praise channel).
    void applyVolumes();

    void awake() override;

private:
    static inline GameManager* _instance = nullptr;
    static inline eng::ObjectId _instanceObject = 0;

    // A clip or effect by index; an index outside the list is logged and
    // gives nullptr, so the caller skips just that sound or effect.
    const eng::AudioClip* clipAt(const std::vector<eng::AudioClip>& list, const char* listName, int index);
    void playEffect(int id, eng::Vec3 pos);
    void playOnce(eng::AudioSource* channel, const std::vector<eng::AudioClip>& list, const char* listName, int index);
    void startOrStopLoop(eng::AudioSource* channel, int index, bool isActive);
    // Where the button just pressed is, in the world; the origin without one.
    eng::Vec3 pressedPosition() const;
    void setCanvasLayer(eng::SortingLayer layer);
    void closePopup();

    // Each channel's loudness as the template set it.
    std::vector<std::pair<eng::AudioSource*, float>> ownVolumes_;
};
