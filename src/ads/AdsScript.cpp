#include "ads/AdsScript.hpp"

#include "engine/Registry.hpp"

RW_COMPONENT(AdsScript) {
    t.field("is_Banner", &AdsScript::is_Banner).field("ads_ID", &AdsScript::ads_ID);
}
