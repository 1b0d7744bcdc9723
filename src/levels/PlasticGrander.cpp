#include "levels/PlasticGrander.hpp"

#include "engine/Registry.hpp"

PlasticGrander::PlasticGrander()
    : DragKit(Settings{.remember = Remember::Local,
                       .tweenLiftScale = true,
                       .accept = Accept::Once,
                       .releaseHides = ReleaseHides::Hand,
                       .unmovedItem = "Bursh",
                       .lastScreen = 2}) {}

RW_COMPONENT(PlasticGrander) { describeDragKit(t); }
