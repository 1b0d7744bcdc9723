#include "levels/HorseHouse.hpp"

#include "engine/Registry.hpp"

RW_COMPONENT(HorseHouse) {
    t.field("home_Btn", &HorseHouse::home_Btn).field("reply_Btn", &HorseHouse::reply_Btn);
}
