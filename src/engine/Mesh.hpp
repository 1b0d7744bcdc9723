#pragma once
#include "engine/Math.hpp"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Triangles with texture coordinates, in the owning object's local space.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<int> triangles; // three vertex indices per triangle

    // A width x height rectangle centred on the origin. Vertex order: lower
    // left, upper left, upper right, lower right (uv (0,0), (0,1), (1,1), (1,0)).
    static Mesh quad(float width, float height);

    // Empty when the mesh is usable; otherwise why not (uv count, bad index).
    std::string problem() const;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace eng
