#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace eng {

// Pixel rectangle on the screen, origin bottom left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// Orthographic camera looking down -z at the scene plane. The picture keeps
// `aspect` whatever the window's shape: it is letterboxed or pillarboxed.
class Camera : public Component {
public:
    float orthographicSize = 5; // half the visible height in world units
    float aspect = 85.0f / 48.0f;
    bool isMain = true;
    Color background{0.55f, 0.8f, 0.95f, 1};

    ScreenRect viewport() const;
    float visibleWidth() const { return orthographicSize * 2 * aspect; }
    Vec3 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world) const;
    // worldToScreen with the camera's place and viewport taken once, for
    // many points of one frame.
    struct ScreenMap {
        Vec2 mid;
        Vec3 eye;
        float pixelsPerUnit = 0;
        Vec2 operator()(Vec3 w) const {
            return {mid.x + (w.x - eye.x) * pixelsPerUnit, mid.y + (w.y - eye.y) * pixelsPerUnit};
        }
    };
    ScreenMap screenMap() const;
};

ScreenRect fitAspect(float screenW, float screenH, float aspect);

} // namespace eng
