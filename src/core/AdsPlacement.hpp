#pragma once
#include "engine/Component.hpp"

// What the shell reads and writes of the per-scene ad placement (AdsScript,
// a layer above it): the banner flag of one scene visit and the two ad statics.
class AdsPlacement : public eng::Component {
public:
    bool banner = false; // a banner was shown in this scene visit

    static inline bool is_Active = false; // the menu was reached in this run: layout and adverts are on
    static inline bool is_Ads = false;    // home or replay was pressed: a level skips its own interstitial
};
