#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <vector>

// The persistent manager that owns sound, the settings popup and the hint
// indicators. One per run; reach it through Instance().
class GameManager : public eng::Component {
public:
    static inline bool showAds = false;
    static inline bool Ads_Intialize = true; // the ad service has not been started in this run
    static inline bool is_Setting = false;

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

private:
    static inline GameManager* _instance = nullptr;
    static inline eng::ObjectId _instanceObject = 0;
};
