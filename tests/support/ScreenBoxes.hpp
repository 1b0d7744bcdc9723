#pragma once
// Where things lie on the screen, in pixels: a collider's box whether it is
// switched on or not (its bounds are empty while off), and rectangles meeting.
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/GameObject.hpp"

#include <algorithm>

namespace testing_support {

inline eng::ScreenRect colliderOnScreen(const eng::BoxCollider2D& c, const eng::Camera& cam) {
    const eng::GameObject& o = *c.gameObject();
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            eng::Vec3 w = o.transformPoint({c.offset.x + sx * c.size.x, c.offset.y + sy * c.size.y, 0});
            eng::Vec2 p = cam.worldToScreen(w);
            lx = std::min(lx, p.x), ly = std::min(ly, p.y), hx = std::max(hx, p.x), hy = std::max(hy, p.y);
        }
    return {lx, ly, hx - lx, hy - ly};
}

// Overlapping with some area (edges that only touch do not count).
inline bool meet(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace testing_support
