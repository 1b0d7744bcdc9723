#pragma once
#include "engine/Component.hpp"

// Per-scene start-up: resets the per-scene flags, lays out the settings button
// and shows adverts where the scene asks for them.
class AdsScript : public eng::Component {
public:
    bool is_Banner = false; // this scene shows the banner
    int ads_ID = -1;        // build index at which this scene shows an interstitial; -1 never
    bool banner = false;    // a banner was shown in this scene visit

    static inline bool is_Active = false; // the menu was reached in this run: layout and adverts are on
    static inline bool is_Ads = false;    // home or replay was pressed: a level skips its own interstitial

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void layOut(int buildIndex);
};
