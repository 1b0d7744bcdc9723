#pragma once
#include "engine/Component.hpp"

// The parents' corner's play-time limit: counts the game time the child plays
// (scaled time, so not while a popup, a prompt or a full-screen advert holds
// the game) and, when the limit is reached, shows a calm break screen that
// stops the game until a grown-up answers the gate. A new limit counts from
// the moment it is chosen; so does play after a break.
class BreakTime : public eng::Component {
public:
    eng::GameObject* panel = nullptr; // the break screen; catches every touch under it

    // The break screen's button: the gate, then play goes on.
    void Resume();

    bool isShown() const;
    float played() const { return played_; } // seconds since the limit was chosen or the last break

    void awake() override;
    void update() override;

private:
    void begin();
    void end();

    float played_ = 0;
    float limit_ = -1; // the limit last seen, in seconds
    float timeScaleBefore_ = 1;
    bool settingBefore_ = false;
    bool musicWasOn_ = false;
};
