#include "engine/Registry.hpp"

namespace eng {

void registerCameraType(Registry& r);
void registerSpriteTypes(Registry& r);
void registerAudioTypes(Registry& r);
void registerUiTypes(Registry& r);

void registerEngineTypes(Registry& r) {
    registerCameraType(r);
    registerSpriteTypes(r);
    registerAudioTypes(r);
    registerUiTypes(r);
}

} // namespace eng
