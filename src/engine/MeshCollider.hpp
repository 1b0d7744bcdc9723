#pragma once
#include "engine/Component.hpp"
#include "engine/Mesh.hpp"

#include <cstdint>

namespace eng {

class Camera;
class Runtime;
class MeshCollider;

struct RaycastHit {
    GameObject* object = nullptr;
    MeshCollider* collider = nullptr;
    Vec3 point;
    Vec2 textureCoord; // interpolated across the hit triangle
    float distance = 0;
};

// Takes ray hits on the object's mesh (the MeshFilter's unless one is set).
class MeshCollider : public Component {
public:
    MeshPtr sharedMesh;

    const Mesh* activeMesh() const;
    // Where the line through world point (x, y) parallel to z crosses the
    // mesh, nearest to `fromZ`, among hits no nearer than fromZ itself.
    bool hitAlongZ(Vec2 xy, float fromZ, RaycastHit& out) const;
};

// The orthographic camera's ray through a screen point, against mesh
// colliders on the layers of `layerMask`; the nearest hit wins.
bool raycastFromScreen(Runtime& runtime, const Camera& camera, Vec2 screen, uint32_t layerMask, RaycastHit& out);

} // namespace eng
