#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    Vec2 xy() const { return {x, y}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
};

inline float distance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// std::lround's answer (halves away from zero) without its library call,
// which the compiler does not inline: a frame rounds a dozen numbers a sprite.
// From 2^23 on a float is whole; it, NaN and the infinities get the library's.
inline long roundHalfAway(float v) {
    if (!(std::abs(v) < 8388608.0f)) return std::lround(v);
    const auto whole = static_cast<long>(v);          // toward zero
    const float rest = v - static_cast<float>(whole); // exact below 2^23
    return whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }

// Colour channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color32, Color32) = default;
};

// Axis-aligned box on the scene plane. An empty box (switched-off collider)
// contains and overlaps nothing.
struct Bounds {
    Vec2 min, max;
    bool empty = true;

    static Bounds fromCenter(Vec2 c, Vec2 size) {
        return {{c.x - size.x / 2, c.y - size.y / 2}, {c.x + size.x / 2, c.y + size.y / 2}, false};
    }
    Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
    // Touching edges count as inside and as overlapping.
    bool contains(Vec2 p) const { return !empty && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool intersects(const Bounds& o) const {
        return !empty && !o.empty && min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
};

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

} // namespace eng
