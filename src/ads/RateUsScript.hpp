#pragma once
#include "engine/Component.hpp"

// Holds the rate-us schedule's counter, shared across scenes.
class RateUsScript : public eng::Component {
public:
    // Starts the schedule again, as at a new run.
    static void resetSchedule() { iterationCounter = 0; }

private:
    static inline int iterationCounter = 0;
};
