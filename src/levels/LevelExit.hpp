#pragma once
#include "engine/Component.hpp"

// A Next button's way out of a level that has no screens of its own: through
// the loading screen to `scene`, with the click sound of every Next.
class LevelExit : public eng::Component {
public:
    int scene = 2;        // build index to go on to
    bool showAds = false; // the loading screen announces an advert

    void Leave();
};
