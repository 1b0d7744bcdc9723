#pragma once
// What the FrameRenderer's .cpp files share; nothing else includes it.
#include "backends/render/FrameRenderer.hpp"

#include "engine/Math.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace render {

inline constexpr float kExactArea = 512 * 512; // pictures this big are rasterised at their drawn size

inline Uint8 byte(float v) { return static_cast<Uint8>(eng::roundHalfAway(std::clamp(v, 0.0f, 1.0f) * 255)); }
inline SDL_Color sdlColor(eng::Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

inline bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// Borders squeezed to fit when the drawn size is smaller than both together.
inline void fitBorders(float size, float& a, float& b) {
    a = std::max(a, 0.0f), b = std::max(b, 0.0f);
    if (a + b > size && a + b > 0) {
        float k = size / (a + b);
        a *= k, b *= k;
    }
}

// Pictures with no see-through pixel, drawn untinted by alpha, skip blending
// (a full-screen backdrop costs a copy instead of a blend).
inline SDL_Texture* prepared(const ArtCache::Entry& e, SDL_Color c) {
    if (e.texture)
        SDL_SetTextureBlendMode(e.texture, e.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return e.texture;
}

struct FrameRenderer::WorldItem {
    int layer, group, order, tie;
    std::size_t seq;
    enum Kind { Sprite, Mesh, Line, CameraCanvas, Particle } kind;
    eng::Component* component;
    std::size_t particle = 0; // into the frame's particle list
    std::size_t at = 0;       // its place in the frame's list before sorting
    auto key() const { return std::tie(layer, group, order, tie, seq); }
    // Where a stable sort by key puts it: no two items share this.
    auto place() const { return std::tie(layer, group, order, tie, seq, at); }
};

template <class Picture, class Map>
void FrameRenderer::drawGrid(const Picture& tex, const float* xs, const float* ys, const float* us, const float* vs,
                             SDL_Color c, Map at) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (near(xs[i], xs[i + 1]) || near(ys[j], ys[j + 1])) continue;
            Quad q{{at(xs[i], ys[j]), at(xs[i + 1], ys[j]), at(xs[i + 1], ys[j + 1]), at(xs[i], ys[j + 1])},
                   us[i],
                   vs[j],
                   us[i + 1],
                   vs[j + 1]};
            drawQuad(tex, q, c);
        }
}

} // namespace render
