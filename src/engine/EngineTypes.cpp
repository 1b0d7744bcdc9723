/*
 * Registers the engine's built-in types with one Registry by calling each group's own function in
 * turn; a further engine type needs its function both declared and called here.
 */
#include "engine/Registry.hpp"

namespace eng {

// These must match the definitions in namespace eng, such as the one in Camera.cpp; a mismatch
// shows only when linking.
void registerCameraType(Registry& r);
void registerSpriteTypes(Registry& r);
void registerAudioTypes(Registry& r);
void registerUiTypes(Registry& r);
void registerMeshFilterType(Registry& r);
void registerMeshRendererType(Registry& r);
void registerMeshColliderType(Registry& r);
void registerLineRendererType(Registry& r);
void registerEventSystemType(Registry& r);
void registerAnimatorType(Registry& r);

void registerEngineTypes(Registry& r) {
    registerCameraType(r);
    registerSpriteTypes(r);
    registerAudioTypes(r);
    registerUiTypes(r);
    registerMeshFilterType(r);
    registerMeshRendererType(r);
    registerMeshColliderType(r);
    registerLineRendererType(r);
    registerEventSystemType(r);
    registerAnimatorType(r);
}

} // namespace eng
