#pragma once
#include "engine/Component.hpp"

// Per-scene start-up: resets the per-scene flags, lays out the settings button
// and shows adverts where the scene asks for them.
class AdsScript : public eng::Component {
public:
    bool is_Banner = false;
    int ads_ID = -1;
    bool banner = false; // a banner was shown in this scene visit

    static inline bool is_Active = false;
    static inline bool is_Ads = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void layOut(int buildIndex);
};
