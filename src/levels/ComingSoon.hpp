#pragma once
#include "engine/Component.hpp"

// Stands in for a level that is not built yet, so the road through the game
// never ends at a loading screen that cannot go on. Its button passes the
// child along: the grinder's place hands over to the level chosen in the
// selection, any other goes back to the selection.
class ComingSoon : public eng::Component {
public:
    // The button: leaves through the loading screen for the next scene.
    void Continue();
};
