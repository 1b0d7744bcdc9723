// The focus ring: a thick, bright band with dark edges and round corners, so
// it reads on any picture and looks like the game's own rounded buttons; it
// breathes slowly, and turns green while it shows the places a lifted thing
// can go.
#include "backends/render/FrameRendererDetail.hpp"

#include "engine/Runtime.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

// One band of a rounded rectangle `r` (target pixels): from its outline
// `width` inwards, corners of radius `radius` outside. The corners are
// triangles, the straight runs rectangles (long thin triangles would leave
// seams on a software target).
void roundedBand(std::vector<SDL_Vertex>& corners, std::vector<SDL_FRect>& runs, SDL_FRect r, float width, float radius,
                 SDL_Color color) {
    constexpr int kSteps = 8; // per quarter circle
    const float inner = std::max(radius - width, 0.0f);
    const SDL_FPoint centres[] = {{r.x + r.w - radius, r.y + radius},
                                  {r.x + r.w - radius, r.y + r.h - radius},
                                  {r.x + radius, r.y + r.h - radius},
                                  {r.x + radius, r.y + radius}};
    auto vertex = [&](SDL_FPoint p) { return SDL_Vertex{p, color, {0, 0}}; };
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < kSteps; ++s) {
            auto at = [&](int step, float rad) {
                const float a =
                    static_cast<float>(M_PI / 2) * (static_cast<float>(c) - 1 + static_cast<float>(step) / kSteps);
                return SDL_FPoint{centres[c].x + rad * std::cos(a), centres[c].y + rad * std::sin(a)};
            };
            const SDL_FPoint o0 = at(s, radius), o1 = at(s + 1, radius), i0 = at(s, inner), i1 = at(s + 1, inner);
            for (SDL_FPoint p : {o0, o1, i0, i0, o1, i1}) corners.push_back(vertex(p));
        }
    // A pixel into the corners at each end: no gap where they meet.
    runs.push_back({r.x + radius - 1, r.y, r.w - 2 * radius + 2, width});
    runs.push_back({r.x + radius - 1, r.y + r.h - width, r.w - 2 * radius + 2, width});
    runs.push_back({r.x, r.y + radius - 1, width, r.h - 2 * radius + 2});
    runs.push_back({r.x + r.w - width, r.y + radius - 1, width, r.h - 2 * radius + 2});
}

} // namespace

void FrameRenderer::drawFocusRing(eng::Runtime& rt) {
    const eng::FocusNavigator::Ring& ring = rt.focus().ring();
    if (!ring.shown) return;
    // Thicknesses scale with the picture: 1280x723 is one pixel a unit.
    const float unit = std::max(target_.h / 723.0f, 0.25f);
    const float grow = ring.pulse * 6 * unit;
    SDL_FPoint a = target_.map({ring.rect.x, ring.rect.y + ring.rect.h});
    SDL_FPoint b = target_.map({ring.rect.x + ring.rect.w, ring.rect.y});
    // On whole pixels, so the corners and the straight runs meet exactly.
    SDL_FRect r{std::round(a.x - grow), std::round(a.y - grow), std::round(b.x - a.x + 2 * grow),
                std::round(b.y - a.y + 2 * grow)};
    // Dark edge, bright band, dark edge: from the outside in.
    const SDL_Color bright = ring.placing ? SDL_Color{80, 230, 90, 255} : SDL_Color{255, 214, 0, 255};
    const SDL_Color dark{20, 20, 40, 255};
    const struct {
        float width;
        SDL_Color color;
    } bands[] = {{4, dark}, {9, bright}, {3, dark}};
    float radius = std::round(std::min({28 * unit, r.w / 2, r.h / 2}));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const auto& band : bands) {
        const float w = std::max(std::round(band.width * unit), 1.0f);
        if (r.w <= 2 * w || r.h <= 2 * w) break;
        std::vector<SDL_Vertex> corners;
        std::vector<SDL_FRect> runs;
        roundedBand(corners, runs, r, w, std::max(radius, w), band.color);
        SDL_RenderGeometry(renderer_, nullptr, corners.data(), static_cast<int>(corners.size()), nullptr, 0);
        SDL_SetRenderDrawColor(renderer_, band.color.r, band.color.g, band.color.b, 255);
        SDL_RenderFillRectsF(renderer_, runs.data(), static_cast<int>(runs.size()));
        r = {r.x + w, r.y + w, r.w - 2 * w, r.h - 2 * w};
        radius = std::max(radius - w, 0.0f);
    }
}

} // namespace render
