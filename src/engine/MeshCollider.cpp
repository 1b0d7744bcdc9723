/*
 * Turns a screen point into the nearest mesh hit. The camera gives a world origin, active objects
 * on the masked layers are asked for their own nearest crossing along z, and the smallest distance
 * wins. Crossings are worked out triangle by triangle in world space with barycentric weights,
 * which also give the depth and the texture coordinate.
 */
#include "engine/MeshCollider.hpp"

#include "engine/Camera.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <cmath>

namespace eng {

const Mesh* MeshCollider::activeMesh() const {
    if (sharedMesh) return sharedMesh.get();
    auto* f = gameObject()->getComponent<MeshFilter>();
    return f && f->mesh ? f->mesh.get() : nullptr;
}

bool MeshCollider::hitAlongZ(Vec2 p, float fromZ, RaycastHit& out) const {
    const Mesh* mesh = activeMesh();
    // The loop below indexes vertices and uv without checks, which holds only for a mesh that
    // passes problem(). The test walks the index list on each call.
    if (!mesh || !mesh->problem().empty()) return false;
    const GameObject& o = *gameObject();
    bool found = false;
    constexpr float kEdge = 1e-5f; // points on a shared edge count for both triangles
    for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        const int ia = mesh->triangles[t], ib = mesh->triangles[t + 1], ic = mesh->triangles[t + 2];
        const Vec3 a = o.transformPoint(mesh->vertices[ia]);
        const Vec3 b = o.transformPoint(mesh->vertices[ib]);
        const Vec3 c = o.transformPoint(mesh->vertices[ic]);
        // Twice the triangle's signed area on the xy plane. The weights are divided by it, so
        // either winding gives positive weights inside.
        const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::abs(det) < 1e-12f) continue; // seen edge-on
        const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
        const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
        const float wc = 1 - wa - wb;
        // Written so that NaN (a ray from a broken point) is never inside.
        if (!(wa >= -kEdge && wb >= -kEdge && wc >= -kEdge)) continue;
        const float z = wa * a.z + wb * b.z + wc * c.z;
        const float distance = z - fromZ;
        // Only hits at fromZ or further along +z count, and on equal distances the earlier
        // triangle stays.
        if (distance < 0 || (found && distance >= out.distance)) continue;
        const Vec2 ua = mesh->uv[ia], ub = mesh->uv[ib], uc = mesh->uv[ic];
        out.object = const_cast<GameObject*>(&o);
        out.collider = const_cast<MeshCollider*>(this);
        out.point = {p.x, p.y, z};
        out.textureCoord = {wa * ua.x + wb * ub.x + wc * uc.x, wa * ua.y + wb * ub.y + wc * uc.y};
        out.distance = distance;
        found = true;
    }
    return found;
}

bool raycastFromScreen(Runtime& runtime, const Camera& camera, Vec2 screen, uint32_t layerMask, RaycastHit& out) {
    const Vec3 origin = camera.screenToWorld(screen);
    bool found = false;
    runtime.forEachObject([&](GameObject& o) {
        // A layer outside 0..31 has no bit in the mask, and shifting by it would be undefined.
        if (!o.activeInHierarchy() || o.layer < 0 || o.layer > 31) return;
        if ((layerMask & (1u << o.layer)) == 0) return;
        auto* c = o.getComponent<MeshCollider>();
        if (!c || !c->enabled()) return;
        RaycastHit h;
        if (c->hitAlongZ(origin.xy(), origin.z, h) && (!found || h.distance < out.distance)) {
            out = h;
            found = true;
        }
    });
    return found;
}

void registerMeshColliderType(Registry& r) {
    registerType<MeshCollider>(
        r, "MeshCollider", +[](TypeBuilder<MeshCollider>&) {});
}

} // namespace eng
