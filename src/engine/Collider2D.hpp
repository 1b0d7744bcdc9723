#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace eng {

// An axis-aligned 2D box collider. Its bounds are empty while it is switched
// off or its object is inactive, so nothing can touch it then.
class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset;

    Bounds bounds() const;
    bool overlapPoint(Vec2 p) const { return bounds().contains(p); }
    bool overlaps(const BoxCollider2D& other) const { return bounds().intersects(other.bounds()); }
};

} // namespace eng
