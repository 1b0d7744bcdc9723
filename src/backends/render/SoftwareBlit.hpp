#pragma once
// Pictures copied one to one into a software target's pixels with the very
// arithmetic SDL's own blitters use, so a frame looks the same byte for byte
// while skipping SDL's per-copy work (its command, clipping, blit set-up).
#include "backends/render/PackedRaster.hpp"

#include <SDL.h>

namespace render {

// Where a copy lands: the target's pixels (32-bit, A R G B from the top
// byte down; `alpha` false for a target without alpha, whose top byte SDL
// treats as padding) and the rectangle it may write.
struct BlitTarget {
    Uint8* pixels = nullptr;
    int pitch = 0;
    bool alpha = true;
    SDL_Rect clip{0, 0, 0, 0};
};

// The picture's pixels (ARGB8888) and how it is laid on the target.
struct BlitSource {
    const Uint8* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
};

// Copies `src` (within the picture) to `dst` on the target, both the same
// size, cut to the target's clip rectangle, tinted by `color` (SDL's colour
// and alpha modulation) and blended with the picture's alpha when `blend`.
// False when SDL's result is not reproduced here (the caller lets SDL draw):
// an unblended copy with a tint.
bool blitPicture(const BlitTarget& target, const BlitSource& picture, SDL_Rect src, SDL_Rect dst, SDL_Color color,
                 bool blend);
// White pixels of the given alpha (a byte each, rows `pitch` bytes apart),
// as text is kept: the bytes a copy of a texture of them leaves (blended).
struct CoverageSource {
    const Uint8* alpha = nullptr;
    int pitch = 0, width = 0, height = 0;
};
bool blitCoverage(const BlitTarget& target, const CoverageSource& picture, SDL_Rect src, SDL_Rect dst, SDL_Color color);
// The same from a packed picture, unpacked a row at a time: the bytes a copy
// of its texture leaves, with no texture.
bool blitPacked(const BlitTarget& target, const PackedRaster& picture, SDL_Rect src, SDL_Rect dst, SDL_Color color,
                bool blend);

} // namespace render
