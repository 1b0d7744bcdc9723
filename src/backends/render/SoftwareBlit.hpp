#pragma once
// Pictures copied one to one into a software target's pixels with the very
// arithmetic SDL's own blitters use, so a frame looks the same byte for byte
// while skipping SDL's per-copy work (its command, clipping, blit set-up).
#include "backends/render/PackedRaster.hpp"
#include "engine/SimdPath.hpp"

#include <SDL.h>

#include <vector>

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

// A scaled copy of `src` (within the picture) to `dst` on a 32-bit surface,
// as SDL's software renderer makes one with linear scaling: the part
// stretched to the drawn size, then copied tinted and blended as
// blitPicture's, cut to `clip`. SDL makes one or two temporary surfaces of
// the whole stretched part for each such copy; here it is stretched and
// copied a row at a time. False when SDL's result is not reproduced (the
// caller lets SDL draw): a copy within the surface that `clip` cuts (SDL
// stretches the part left instead).
bool stretchPicture(SDL_Surface* target, SDL_Rect clip, const BlitSource& picture, SDL_Rect src, SDL_Rect dst,
                    SDL_Color color, bool blend);
// The same from a packed picture, two rows unpacked at a time, so a picture
// drawn a little stretched needs no texture; also false for an unblended
// copy with a tint, or where SDL stretches otherwise (rowStretchIsSdls).
bool stretchPacked(SDL_Surface* target, SDL_Rect clip, const PackedRaster& picture, SDL_Rect src, SDL_Rect dst,
                   SDL_Color color, bool blend);
// Whether the row-by-row stretch leaves the bytes of the SDL the game runs
// with (SDL's own is used where not: its other processors' paths round otherwise).
bool rowStretchIsSdls();

// `color` blended over width x height pixels (ARGB8888) from `pixels` on, as
// SDL blends a fill but rounded once: each byte (c * a + d * (255 - a)) / 255.
void blendSolid(Uint8* pixels, int pitch, int width, int height, SDL_Color color);

// The vector path the copies and blendSolid take: the widest this machine
// has unless a test asks for a narrower one (one it lacks gives the widest).
void useSimdPath(eng::SimdPath path);

} // namespace render
