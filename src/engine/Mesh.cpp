/*
 * Builds rectangles and checks that a mesh's arrays agree, so that code reaching vertices and uv
 * through the triangle list stays in range.
 */
#include "engine/Mesh.hpp"

namespace eng {

Mesh Mesh::quad(float w, float h) {
    Mesh m;
    const float x = w / 2, y = h / 2;
    m.vertices = {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}};
    m.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The two triangles share the diagonal from vertex 0, lower left, to vertex 2, upper right.
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// A mesh with nothing in it passes: the counts are equal and there is no index to check.
std::string Mesh::problem() const {
    if (uv.size() != vertices.size())
        return "has " + std::to_string(vertices.size()) + " vertices but " + std::to_string(uv.size()) +
               " texture coordinates";
    if (triangles.size() % 3 != 0) return "has a triangle list whose length is not a multiple of 3";
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
            return "triangle index " + std::to_string(i) + " names vertex " + std::to_string(triangles[i]) +
                   ", which does not exist";
    return {};
}

} // namespace eng
