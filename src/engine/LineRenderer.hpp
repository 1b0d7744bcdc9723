#pragma once
#include "engine/Component.hpp"
#include "engine/Sprite.hpp"

#include <array>

namespace eng {

// A straight band between two world points, drawn over sprites of its layer.
class LineRenderer : public Component {
public:
    std::array<Vec3, 2> positions{};
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    int positionCount() const { return 2; }
    void setPosition(int index, Vec3 p) {
        if (index >= 0 && index < 2) positions[static_cast<std::size_t>(index)] = p;
    }
    Vec3 getPosition(int index) const { return positions[static_cast<std::size_t>(index & 1)]; }
};

} // namespace eng
