#pragma once
#include "engine/Component.hpp"
#include "engine/Material.hpp"
#include "engine/Sprite.hpp"

namespace eng {

// Draws the object's mesh (from its MeshFilter) with a material, in the sprite
// order. Each renderer owns its material.
class MeshRenderer : public Component {
public:
    MeshRenderer() : material(std::make_shared<Material>()) {}

    MaterialPtr material;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    // Box of the mesh on the scene plane after the object's transform; empty
    // when switched off or without a mesh.
    Bounds worldBounds() const;
};

} // namespace eng
