// The focus ring: a thick, bright band with dark edges, so it reads on any
// picture; it breathes slowly, and turns green while it shows the places a
// lifted thing can go.
#include "backends/render/FrameRendererDetail.hpp"

#include "engine/Runtime.hpp"

#include <algorithm>
#include <cmath>

namespace render {

void FrameRenderer::drawFocusRing(eng::Runtime& rt) {
    const eng::FocusNavigator::Ring& ring = rt.focus().ring();
    if (!ring.shown) return;
    // Thicknesses scale with the picture: 1280x723 is one pixel a unit.
    const float unit = std::max(target_.h / 723.0f, 0.25f);
    const float grow = ring.pulse * 6 * unit;
    SDL_FPoint a = target_.map({ring.rect.x, ring.rect.y + ring.rect.h});
    SDL_FPoint b = target_.map({ring.rect.x + ring.rect.w, ring.rect.y});
    SDL_FRect outer{a.x - grow, a.y - grow, b.x - a.x + 2 * grow, b.y - a.y + 2 * grow};
    // Dark edge, bright band, dark edge: from the outside in.
    const SDL_Color bright = ring.placing ? SDL_Color{80, 230, 90, 255} : SDL_Color{255, 214, 0, 255};
    const SDL_Color dark{20, 20, 40, 255};
    const struct {
        float width;
        SDL_Color color;
    } bands[] = {{4, dark}, {9, bright}, {3, dark}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_FRect r = outer;
    for (const auto& band : bands) {
        const float w = band.width * unit;
        SDL_SetRenderDrawColor(renderer_, band.color.r, band.color.g, band.color.b, 255);
        const SDL_FRect sides[] = {{r.x, r.y, r.w, w},
                                   {r.x, r.y + r.h - w, r.w, w},
                                   {r.x, r.y + w, w, r.h - 2 * w},
                                   {r.x + r.w - w, r.y + w, w, r.h - 2 * w}};
        SDL_RenderFillRectsF(renderer_, sides, 4);
        r = {r.x + w, r.y + w, r.w - 2 * w, r.h - 2 * w};
        if (r.w <= 0 || r.h <= 0) break;
    }
}

} // namespace render
