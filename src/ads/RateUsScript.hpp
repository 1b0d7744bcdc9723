#pragma once
#include "engine/Component.hpp"

class RateUsScript : public eng::Component {
public:
    static void resetSchedule() { iterationCounter = 0; }

private:
    static inline int iterationCounter = 0;
};
