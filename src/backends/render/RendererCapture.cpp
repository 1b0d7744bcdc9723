// Reading the drawn target back, for frame capture and screenshots.
#include "backends/render/FrameRenderer.hpp"

#include <algorithm>

namespace render {

// Takes a rectangle whose y counts up from the target's bottom and returns RGBA bytes with the
// lowest row first; pixels off the target, or a failed read, stay zero.
std::vector<uint8_t> RendererCapture::readScreen(int x, int y, int width, int height) {
    std::vector<uint8_t> out(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4, 0);
    if (width <= 0 || height <= 0) return out;
    SDL_Renderer* r = renderer_.sdl();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    // The part of the rectangle on the target, in the target's rows (top first).
    int cx0 = std::max(x, 0), cx1 = std::min(x + width, ow);
    int cy0 = std::max(y, 0), cy1 = std::min(y + height, oh);
    if (cx0 >= cx1 || cy0 >= cy1) return out;
    // Flips to SDL's top-down rows: with oh 100, y 10 and height 20, src.y is 70; its first row is
    // then screenY 29 and lands in outRow 19, the last.
    SDL_Rect src{cx0, oh - cy1, cx1 - cx0, cy1 - cy0};
    std::vector<uint8_t> rows(static_cast<std::size_t>(src.w) * src.h * 4);
    // The clip is not put back afterwards, so later drawing starts unclipped.
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, &src, SDL_PIXELFORMAT_RGBA32, rows.data(), src.w * 4) != 0) return out;
    for (int row = 0; row < src.h; ++row) {
        int screenY = oh - 1 - (src.y + row); // bottom-up pixel row
        int outRow = screenY - y;
        std::copy_n(&rows[static_cast<std::size_t>(row) * src.w * 4], static_cast<std::size_t>(src.w) * 4,
                    &out[(static_cast<std::size_t>(outRow) * width + (cx0 - x)) * 4]);
    }
    return out;
}

// Unlike readScreen, keeps SDL's top-first row order and returns null when the surface or the read
// fails.
SurfacePtr readTarget(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) return nullptr;
    return s;
}

} // namespace render
