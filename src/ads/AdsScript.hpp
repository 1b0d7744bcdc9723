#pragma once
#include "core/AdsPlacement.hpp"

// Per-scene start-up: resets the per-scene flags, lays out the settings button
// and shows adverts where the scene asks for them.
class AdsScript : public AdsPlacement {
public:
    bool is_Banner = false; // this scene shows the banner
    int ads_ID = -1;        // build index at which this scene shows an interstitial; -1 never

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void layOut(int buildIndex);
};
