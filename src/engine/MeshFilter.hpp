#pragma once
#include "engine/Component.hpp"
#include "engine/Mesh.hpp"

namespace eng {

// Holds the object's mesh. In scene files: "mesh": {"quad": [w, h]} or
// {"vertices": [[x, y, z] ...], "uv": [[u, v] ...], "triangles": [...]}.
class MeshFilter : public Component {
public:
    MeshPtr mesh;
};

} // namespace eng
