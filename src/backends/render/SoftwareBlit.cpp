#include "backends/render/SoftwareBlit.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

// SDL's blitter for a picture with its own alpha over 32-bit pixels of the
// same layout (the one it picks on every x86-64, in 16-bit lanes): each
// colour s * a / 256 + d * (255 - a) / 256, both rounded down, the alpha
// a * 255 / 256 + d * (255 - a) / 256; a see-through pixel leaves the target
// as it was and an opaque one is copied.
inline Uint32 blendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 keep = 255 - a;
    Uint32 out = ((a * 255 >> 8) + ((d >> 24) * keep >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * keep >> 8)) << shift;
    return out;
}

void blendRow(const Uint32* src, Uint32* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic; the pixels that are wholly
    // see-through or opaque are chosen from the target or the picture after.
    const __m128i zero = _mm_setzero_si128(), lowByte = _mm_set1_epi16(0xff),
                  alphaLanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0), alphaMask = _mm_set1_epi32(-16777216);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero), solid = _mm_cmpeq_epi32(sa, alphaMask);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
            const __m128i srcPart = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a, alphaLanes)), 8);
            const __m128i dstPart = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a, lowByte)), 8);
            return _mm_add_epi16(srcPart, dstPart);
        };
        const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                               half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(solid, s), _mm_and_si128(clear, d)),
                                         _mm_andnot_si128(_mm_or_si128(clear, solid), mixed));
        _mm_storeu_si128(at, out);
    }
#endif
    for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

// SDL's general blitter, which it uses for a tinted picture: the picture's
// colour and alpha scaled by the tint, the colour by its alpha, each step
// rounded down; a target without alpha gets 0 in its top byte.
void tintedRow(const Uint32* src, Uint32* dst, int n, SDL_Color tint, bool alpha) {
    const Uint32 mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    for (int i = 0; i < n; ++i) {
        const Uint32 s = src[i], d = dst[i];
        Uint32 r = ((s >> 16) & 255) * mr / 255, g = ((s >> 8) & 255) * mg / 255, b = (s & 255) * mb / 255,
               a = (s >> 24) * ma / 255;
        if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
        const Uint32 keep = 255 - a;
        r += keep * ((d >> 16) & 255) / 255, g += keep * ((d >> 8) & 255) / 255, b += keep * (d & 255) / 255;
        const Uint32 top = alpha ? a + keep * (d >> 24) / 255 : 0;
        dst[i] = top << 24 | r << 16 | g << 8 | b;
    }
}

// A copy without blending: the picture's pixels as they are; a target
// without alpha gets 0 in its top byte, as SDL's copy leaves it.
void copyRow(const Uint32* src, Uint32* dst, int n, bool alpha) {
    if (alpha) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
        return;
    }
    for (int i = 0; i < n; ++i) dst[i] = src[i] & 0x00FFFFFFu;
}

// The copy, cut as SDL cuts it; `rows.at(y, x, n)` gives n pixels of the
// picture's row y from column x, rows asked for from the top down.
template <class Rows>
bool copyRows(const BlitTarget& target, int width, int height, SDL_Rect src, SDL_Rect dst, SDL_Color color, bool blend,
              Rows& rows) {
    const bool tinted = (color.r & color.g & color.b) != 255 || color.a != 255;
    if (!blend && tinted) return false;
    // Cut as SDL cuts a copy: to the picture, then to the clip rectangle,
    // both corners moving alike.
    int sx = src.x, sy = src.y, w = src.w, h = src.h, dx = dst.x, dy = dst.y;
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    w = std::min(w, width - sx), h = std::min(h, height - sy);
    const SDL_Rect& clip = target.clip;
    if (const int cut = clip.x - dx; cut > 0) w -= cut, dx += cut, sx += cut;
    if (const int cut = dx + w - clip.x - clip.w; cut > 0) w -= cut;
    if (const int cut = clip.y - dy; cut > 0) h -= cut, dy += cut, sy += cut;
    if (const int cut = dy + h - clip.y - clip.h; cut > 0) h -= cut;
    if (w <= 0 || h <= 0) return true;
    // The target's rows are far apart: all asked for at once, not one by one.
    for (int row = 0; row < h; ++row)
        __builtin_prefetch(target.pixels + static_cast<std::ptrdiff_t>(dy + row) * target.pitch + dx * 4, 1);
    for (int row = 0; row < h; ++row) {
        Uint8* dstRow = target.pixels + static_cast<std::ptrdiff_t>(dy + row) * target.pitch;
        const Uint32* from = rows.at(sy + row, sx, w);
        auto* to = reinterpret_cast<Uint32*>(dstRow) + dx;
        if (!blend) copyRow(from, to, w, target.alpha);
        else if (tinted) tintedRow(from, to, w, color, target.alpha);
        else blendRow(from, to, w);
    }
    return true;
}

struct PictureRows {
    const BlitSource& picture;
    const Uint32* at(int y, int x, int) const {
        return reinterpret_cast<const Uint32*>(picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch) + x;
    }
};

// Unpacked a row at a time into a row of its own: the same pixels the
// picture's texture would hold.
struct PackedRows {
    const PackedRaster& packed;
    PackedReader in{packed};
    std::vector<uint32_t> row = std::vector<uint32_t>(static_cast<std::size_t>(packed.width));
    long next = 0; // the first pixel not read yet
    const Uint32* at(int y, int x, int n) {
        const long first = static_cast<long>(y) * packed.width + x;
        in.skip(static_cast<std::size_t>(first - next));
        in.next(row.data(), static_cast<std::size_t>(n));
        next = first + n;
        return row.data();
    }
};

struct CoverageRows {
    const CoverageSource& picture;
    std::vector<uint32_t> row = std::vector<uint32_t>(static_cast<std::size_t>(picture.width));
    const Uint32* at(int y, int x, int n) {
        const Uint8* a = picture.alpha + static_cast<std::ptrdiff_t>(y) * picture.pitch + x;
        for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = Uint32(a[i]) << 24 | 0xFFFFFFu;
        return row.data();
    }
};

} // namespace

bool blitCoverage(const BlitTarget& target, const CoverageSource& picture, SDL_Rect src, SDL_Rect dst,
                  SDL_Color color) {
    CoverageRows rows{picture};
    return copyRows(target, picture.width, picture.height, src, dst, color, true, rows);
}

bool blitPicture(const BlitTarget& target, const BlitSource& picture, SDL_Rect src, SDL_Rect dst, SDL_Color color,
                 bool blend) {
    PictureRows rows{picture};
    return copyRows(target, picture.width, picture.height, src, dst, color, blend, rows);
}

bool blitPacked(const BlitTarget& target, const PackedRaster& picture, SDL_Rect src, SDL_Rect dst, SDL_Color color,
                bool blend) {
    PackedRows rows{picture};
    return copyRows(target, picture.width, picture.height, src, dst, color, blend, rows);
}

} // namespace render
