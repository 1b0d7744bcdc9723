#pragma once
#include "engine/Component.hpp"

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

private:
    static inline GameManager* _instance = nullptr;
    static inline eng::ObjectId _instanceObject = 0;
};
