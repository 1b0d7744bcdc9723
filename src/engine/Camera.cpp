/*
 * Converts between screen pixels and world positions for an orthographic view. Both directions
 * start from viewport(), the largest centred rectangle of the camera's aspect that fits the
 * screen, so a point on the bars beside it maps outside the visible world area.
 */
#include "engine/Camera.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace eng {

ScreenRect fitAspect(float sw, float sh, float aspect) {
    if (sw <= 0 || sh <= 0 || aspect <= 0) return {0, 0, sw, sh};
    // A 1000 by 500 screen with aspect 1.5 is too wide: the picture becomes 750 by 500, with 125
    // pixels left over on each side.
    if (sw / sh > aspect) {
        float w = sh * aspect;
        return {(sw - w) / 2, 0, w, sh};
    }
    float h = sw / aspect;
    return {0, (sh - h) / 2, sw, h};
}

ScreenRect Camera::viewport() const {
    Vec2 s = runtime().screenSize();
    return fitAspect(s.x, s.y, aspect);
}

Vec3 Camera::screenToWorld(Vec2 p) const {
    ScreenRect v = viewport();
    Vec3 c = gameObject()->position();
    // Size 5 over a viewport 500 high gives 0.02 units per pixel; with no height, every point maps
    // to the camera's position.
    float unitsPerPixel = v.h > 0 ? orthographicSize * 2 / v.h : 0;
    Vec2 mid = v.center();
    return {c.x + (p.x - mid.x) * unitsPerPixel, c.y + (p.y - mid.y) * unitsPerPixel, c.z};
}

Camera::ScreenMap Camera::screenMap() const {
    ScreenRect v = viewport();
    return {v.center(), gameObject()->position(), orthographicSize > 0 ? v.h / (orthographicSize * 2) : 0};
}

Vec2 Camera::worldToScreen(Vec3 w) const { return screenMap()(w); }

void registerCameraType(Registry& r) {
    registerType<Camera>(
        r, "Camera", +[](TypeBuilder<Camera>& t) {
            t.field("orthographicSize", &Camera::orthographicSize)
                .field("aspect", &Camera::aspect)
                .field("isMain", &Camera::isMain)
                .field("background", &Camera::background);
        });
}

} // namespace eng
