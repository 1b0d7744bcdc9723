#include "backends/render/SoftwareBlit.hpp"

#include "backends/render/SdlHandles.hpp"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#define RW_X86_64 1
#include <immintrin.h>
#define RW_AVX2 __attribute__((target("avx2")))
#define RW_AVX512 __attribute__((target("avx512f,avx512bw")))
#endif

namespace render {

namespace {

eng::SimdPath vectors = eng::fastestSimdPath();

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

void blendRowWords(const Uint32* src, Uint32* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

#ifdef RW_X86_64
void blendRowSse2(const Uint32* src, Uint32* dst, int n) {
    int i = 0;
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
    blendRowWords(src + i, dst + i, n - i);
}

// The wider paths split each pixel into its even bytes (blue, red) and its
// odd ones (green, alpha), a 16-bit lane each, rather than unpacking: the
// same products, rounded down alike. The picture's alpha lane is multiplied
// by 255, as SDL's blitter does.
RW_AVX2 inline __m256i blendPart(__m256i s16, __m256i d16, __m256i by, __m256i keep) {
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, by), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d16, keep), 8));
}

RW_AVX2 void blendRowAvx2(const Uint32* src, Uint32* dst, int n) {
    const __m256i low = _mm256_set1_epi16(0xff), alphaLane = _mm256_set1_epi32(0x00ff0000),
                  zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero), solid = _mm256_cmpeq_epi32(a, full);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        auto* at = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i both = _mm256_or_si256(a, _mm256_slli_epi32(a, 16)), keep = _mm256_xor_si256(both, low);
        const __m256i even = blendPart(_mm256_and_si256(s, low), _mm256_and_si256(d, low), both, keep);
        const __m256i odd =
            blendPart(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8), _mm256_or_si256(a, alphaLane), keep);
        const __m256i mixed = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_blendv_epi8(mixed, s, solid), d, clear));
    }
    blendRowSse2(src + i, dst + i, n - i);
}

// The first `pixels` lanes of a vector of 16 pixels (all of them from 16 on).
inline __mmask16 firstPixels(int pixels) {
    return pixels >= 16 ? __mmask16(0xffff) : static_cast<__mmask16>((1u << pixels) - 1);
}

RW_AVX512 inline __m512i blendPart(__m512i s16, __m512i d16, __m512i by, __m512i keep) {
    return _mm512_add_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(s16, by), 8),
                            _mm512_srli_epi16(_mm512_mullo_epi16(d16, keep), 8));
}

// Sixteen pixels blended; `a` holds each pixel's alpha in its low byte.
RW_AVX512 inline __m512i blended16(__m512i s, __m512i d, __m512i a) {
    // The 32-bit shift is the zero-masked one: GCC 12 warns of the plain one's undefined start.
    const __m512i low = _mm512_set1_epi16(0xff), alphaLane = _mm512_set1_epi32(0x00ff0000);
    const __m512i both = _mm512_or_si512(a, _mm512_maskz_slli_epi32(0xffff, a, 16)), keep = _mm512_xor_si512(both, low);
    const __m512i even = blendPart(_mm512_and_si512(s, low), _mm512_and_si512(d, low), both, keep);
    const __m512i odd =
        blendPart(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8), _mm512_or_si512(a, alphaLane), keep);
    return _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
}

// Sixteen pixels at a time and the last few of a row in one masked step (a
// small picture's row is that step alone), nothing past the row read or
// written. Masked loads and stores that miss the cache are slow here, so
// whole steps are plain.
RW_AVX512 void blendRowAvx512(const Uint32* src, Uint32* dst, int n) {
    const __m512i full = _mm512_set1_epi32(255);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i s = _mm512_loadu_si512(src + i);
        const __m512i a = _mm512_maskz_srli_epi32(0xffff, s, 24);
        const __mmask16 clear = _mm512_cmpeq_epi32_mask(a, _mm512_setzero_si512());
        if (clear == 0xffff) continue;
        const __m512i d = _mm512_loadu_si512(dst + i);
        const __mmask16 solid = _mm512_cmpeq_epi32_mask(a, full);
        const __m512i out = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(blended16(s, d, a), solid, s), clear, d);
        _mm512_storeu_si512(dst + i, out);
    }
    if (i == n) return;
    const __mmask16 row = firstPixels(n - i);
    const __m512i s = _mm512_maskz_loadu_epi32(row, src + i);
    const __m512i a = _mm512_maskz_srli_epi32(0xffff, s, 24);
    const __mmask16 change = row & static_cast<__mmask16>(~_mm512_cmpeq_epi32_mask(a, _mm512_setzero_si512()));
    if (!change) return;
    const __m512i d = _mm512_maskz_loadu_epi32(change, dst + i);
    const __mmask16 solid = _mm512_cmpeq_epi32_mask(a, full);
    _mm512_mask_storeu_epi32(dst + i, change, _mm512_mask_mov_epi32(blended16(s, d, a), solid, s));
}
#endif

using RowBlend = void (*)(const Uint32*, Uint32*, int);

RowBlend rowBlend() {
    switch (vectors) {
#ifdef RW_X86_64
    case eng::SimdPath::Avx512: return blendRowAvx512;
    case eng::SimdPath::Avx2: return blendRowAvx2;
    case eng::SimdPath::Sse2: return blendRowSse2;
#endif
    default: return blendRowWords;
    }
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
    const RowBlend blendRow = rowBlend();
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

// blendSolid's terms: what is kept of each target byte, and for each of the
// four bytes of a pixel (B G R A in memory) the colour's share plus the
// rounding, c * a + 128. Each byte becomes (d * keep + add) / 255 rounded,
// computed as (v + (v >> 8)) >> 8, which is (v * 257) >> 16.
struct SolidTerms {
    uint16_t keep;
    uint16_t add[4];
};

void solidRowsWords(Uint8* pixels, int pitch, int width, int height, const SolidTerms& t) {
    for (int y = 0; y < height; ++y) {
        Uint8* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4)
            for (int k = 0; k < 4; ++k) {
                const auto v = static_cast<uint16_t>(p[k] * t.keep + t.add[k]);
                p[k] = static_cast<Uint8>((v + (v >> 8)) >> 8);
            }
    }
}

#ifdef RW_X86_64
// The even bytes' terms (blue, red) and the odd ones' (green, alpha), as the
// 16-bit lanes of a pixel hold them.
inline int evenTerms(const SolidTerms& t) { return static_cast<int>(Uint32(t.add[2]) << 16 | t.add[0]); }
inline int oddTerms(const SolidTerms& t) { return static_cast<int>(Uint32(t.add[3]) << 16 | t.add[1]); }

RW_AVX2 inline __m256i solid8(__m256i p, __m256i low, __m256i keep, __m256i round, __m256i even, __m256i odd) {
    const __m256i e =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, low), keep), even), round);
    const __m256i o =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 8), keep), odd), round);
    return _mm256_or_si256(e, _mm256_slli_epi16(o, 8));
}

RW_AVX2 void solidRowsAvx2(Uint8* pixels, int pitch, int width, int height, const SolidTerms& t) {
    const __m256i low = _mm256_set1_epi16(0xff), keep = _mm256_set1_epi16(static_cast<short>(t.keep)),
                  round = _mm256_set1_epi16(257), even = _mm256_set1_epi32(evenTerms(t)),
                  odd = _mm256_set1_epi32(oddTerms(t));
    for (int y = 0; y < height; ++y) {
        Uint8* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            auto* at = reinterpret_cast<__m256i*>(row + x * 4);
            _mm256_storeu_si256(at, solid8(_mm256_loadu_si256(at), low, keep, round, even, odd));
        }
        solidRowsWords(row + x * 4, pitch, width - x, 1, t);
    }
}

RW_AVX512 inline __m512i solid16(__m512i p, __m512i low, __m512i keep, __m512i round, __m512i even, __m512i odd) {
    const __m512i e =
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(p, low), keep), even), round);
    const __m512i o =
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(p, 8), keep), odd), round);
    return _mm512_or_si512(e, _mm512_slli_epi16(o, 8));
}

RW_AVX512 void solidRowsAvx512(Uint8* pixels, int pitch, int width, int height, const SolidTerms& t) {
    const __m512i low = _mm512_set1_epi16(0xff), keep = _mm512_set1_epi16(static_cast<short>(t.keep)),
                  round = _mm512_set1_epi16(257), even = _mm512_set1_epi32(evenTerms(t)),
                  odd = _mm512_set1_epi32(oddTerms(t));
    for (int y = 0; y < height; ++y) {
        Uint8* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            void* at = row + x * 4;
            _mm512_storeu_si512(at, solid16(_mm512_loadu_si512(at), low, keep, round, even, odd));
        }
        if (x < width) {
            const __mmask16 m = firstPixels(width - x);
            const __m512i p = _mm512_maskz_loadu_epi32(m, row + x * 4);
            _mm512_mask_storeu_epi32(row + x * 4, m, solid16(p, low, keep, round, even, odd));
        }
    }
}
#endif

} // namespace

void useSimdPath(eng::SimdPath path) { vectors = eng::hasSimdPath(path) ? path : eng::fastestSimdPath(); }

void blendSolid(Uint8* pixels, int pitch, int width, int height, SDL_Color c) {
    const auto a = static_cast<uint16_t>(c.a);
    const SolidTerms t{static_cast<uint16_t>(255 - c.a),
                       {static_cast<uint16_t>(c.b * a + 128), static_cast<uint16_t>(c.g * a + 128),
                        static_cast<uint16_t>(c.r * a + 128), static_cast<uint16_t>(255 * a + 128)}};
    switch (vectors) {
#ifdef RW_X86_64
    case eng::SimdPath::Avx512: return solidRowsAvx512(pixels, pitch, width, height, t);
    case eng::SimdPath::Avx2: return solidRowsAvx2(pixels, pitch, width, height, t);
#endif
    default: return solidRowsWords(pixels, pitch, width, height, t);
    }
}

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

namespace {

// SDL's linear stretch along one side (SDL_SoftStretchLinear, in its 16.16
// fixed point): target pixel j samples the source at start + j * step; the
// first `leftPad` and the last `rightPad` take the edge pixel alone.
struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
    Axis(int from, int to) {
        step = static_cast<int>((static_cast<Uint32>(from) << 16) / static_cast<Uint32>(to));
        start = static_cast<int>((static_cast<Sint64>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
        for (int j = 0, fp = start; j < to; ++j, fp += step) {
            if (fp < 0) ++leftPad;
            else if (static_cast<int>(static_cast<Uint32>(fp) >> 16) > from - 2) ++rightPad;
        }
    }
    // The first of the two source pixels target pixel j mixes and the second's
    // weight (of 128); at the edges the edge pixel with no second.
    std::pair<int, int> pick(int j, int from, int to) const {
        if (j < leftPad) return {0, 0};
        if (j > to - 1 - rightPad) return {from - 1, 0};
        const int fp = start + j * step;
        return {static_cast<int>(static_cast<Uint32>(fp) >> 16), static_cast<int>(static_cast<Uint32>(fp >> 9) & 127)};
    }
};

// The stretch a row at a time, with the arithmetic of SDL's SSE2 path (the one
// it takes on every x86-64): each channel of the two rows mixed by the row
// weight, then of two columns by the column weight, rounded down once at the end.
class RowStretch {
public:
    RowStretch(int srcW, int srcH, int dstW, int dstH) : cols_(srcW, dstW), rows_(srcH, dstH), srcW_(srcW) {
        sum_.resize(static_cast<std::size_t>(srcW) * 4);
    }
    // Source rows (first, second) and the second's weight for target row i.
    std::tuple<int, int, int> rowsFor(int i, int srcH, int dstH) const {
        const auto [first, weight] = rows_.pick(i, srcH, dstH);
        const bool edge = i < rows_.leftPad || i > dstH - 1 - rows_.rightPad;
        return {first, edge ? first : first + 1, weight};
    }
    // Target columns [from, to) of a row from two source rows.
    void row(const Uint32* a, const Uint32* b, int weight, int dstW, int from, int to, Uint32* out) {
        const int lo = cols_.pick(from, srcW_, dstW).first;
        const int hi = std::min(srcW_ - 1, cols_.pick(to - 1, srcW_, dstW).first + 1);
        const auto* pa = reinterpret_cast<const Uint8*>(a);
        const auto* pb = reinterpret_cast<const Uint8*>(b);
        const auto wa = static_cast<uint16_t>(128 - weight), wb = static_cast<uint16_t>(weight);
        for (int k = lo * 4; k < hi * 4 + 4; ++k)
            sum_[static_cast<std::size_t>(k)] = static_cast<uint16_t>(wa * pa[k] + wb * pb[k]);
        for (int j = from; j < to; ++j) {
            const auto [x, f] = cols_.pick(j, srcW_, dstW);
            const uint16_t* s = &sum_[static_cast<std::size_t>(x) * 4];
            Uint32 v = 0;
            if (f == 0) { // an edge, or a column on a source pixel: that pixel alone
                for (int c = 0; c < 4; ++c) v |= static_cast<Uint32>(128 * s[c] >> 14) << (8 * c);
            } else {
                for (int c = 0; c < 4; ++c)
                    v |= static_cast<Uint32>(((128 - f) * s[c] + f * s[c + 4]) >> 14) << (8 * c);
            }
            out[j - from] = v;
        }
    }

private:
    Axis cols_, rows_;
    int srcW_;
    std::vector<uint16_t> sum_;
};

// Where a scaled copy lands, cut as SDL cuts it; false when the game leaves
// the copy to SDL (see stretchPicture).
bool stretchedArea(const SDL_Surface* target, SDL_Rect clip, SDL_Rect dst, SDL_Rect& area, bool& none) {
    none = false;
    const bool crosses = dst.x < 0 || dst.y < 0 || dst.x + dst.w > target->w || dst.y + dst.h > target->h;
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect inClip;
    if (!SDL_IntersectRect(&dst, &clip, &inClip)) return none = true;
    if (!crosses && !SDL_RectEquals(&inClip, &dst)) return false;
    if (!SDL_IntersectRect(&inClip, &whole, &area)) none = true;
    return true;
}

// The stretch drawn row by row into the target; `rows(r)` gives source row r
// of the part (rows asked for from the top down).
template <class Rows>
bool stretchRows(SDL_Surface* target, SDL_Rect clip, SDL_Rect src, SDL_Rect dst, SDL_Color color, bool blend,
                 Rows&& rows) {
    const bool tinted = (color.r & color.g & color.b) != 255 || color.a != 255;
    SDL_Rect area;
    bool none = false;
    if ((!blend && tinted) || !stretchedArea(target, clip, dst, area, none)) return false;
    if (none) return true;
    const bool alpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    RowStretch stretch(src.w, src.h, dst.w, dst.h);
    const RowBlend blendRow = rowBlend();
    std::vector<Uint32> line(static_cast<std::size_t>(area.w));
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto [first, second, weight] = stretch.rowsFor(y - dst.y, src.h, dst.h);
        const Uint32* a = rows(first);
        const Uint32* b = second == first ? a : rows(second);
        stretch.row(a, b, weight, dst.w, area.x - dst.x, area.x + area.w - dst.x, line.data());
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * target->pitch) +
                   area.x;
        if (!blend) copyRow(line.data(), to, area.w, alpha);
        else if (tinted) tintedRow(line.data(), to, area.w, color, alpha);
        else blendRow(line.data(), to, area.w);
    }
    return true;
}

// SDL's own stretch through a temporary surface of the whole stretched part.
bool stretchBySdl(SDL_Surface* target, SDL_Rect clip, const BlitSource& picture, SDL_Rect src, SDL_Rect dst,
                  SDL_Color color, bool blend) {
    SDL_Rect area;
    bool none = false;
    if (!stretchedArea(target, clip, dst, area, none)) return false;
    if (none) return true;
    std::vector<Uint32> scratch(static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h));
    SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint8*>(picture.pixels), picture.width,
                                                       picture.height, 32, picture.pitch, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr stretched(
        SDL_CreateRGBSurfaceWithFormatFrom(scratch.data(), dst.w, dst.h, 32, dst.w * 4, SDL_PIXELFORMAT_ARGB8888));
    if (!from || !stretched || SDL_SoftStretchLinear(from.get(), &src, stretched.get(), nullptr) != 0) return false;
    SDL_SetSurfaceColorMod(stretched.get(), color.r, color.g, color.b);
    SDL_SetSurfaceAlphaMod(stretched.get(), color.a);
    SDL_SetSurfaceBlendMode(stretched.get(), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The surface's own clip rectangle is the renderer's to set: put back after.
    SDL_Rect was;
    SDL_GetClipRect(target, &was);
    SDL_SetClipRect(target, &clip);
    const int failed = SDL_BlitSurface(stretched.get(), nullptr, target, &dst);
    SDL_SetClipRect(target, &was);
    return failed == 0;
}

} // namespace

bool rowStretchIsSdls() {
    // Asked once of the SDL the game runs with: a picture stretched both ways,
    // up and down, each side with edges of its own.
    static const bool same = [] {
        constexpr int w = 7, h = 5;
        std::vector<Uint32> px(w * h);
        for (int i = 0; i < w * h; ++i) px[static_cast<std::size_t>(i)] = static_cast<Uint32>(i + 1) * 2654435761u;
        SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
        if (!from) return false;
        for (const SDL_Point size : {SDL_Point{17, 9}, SDL_Point{4, 3}, SDL_Point{13, 2}, SDL_Point{3, 11}}) {
            std::vector<Uint32> sdl(static_cast<std::size_t>(size.x * size.y)), ours(sdl.size());
            SurfacePtr to(SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), size.x, size.y, 32, size.x * 4,
                                                             SDL_PIXELFORMAT_ARGB8888));
            SDL_Rect src{1, 0, w - 1, h};
            if (!to || SDL_SoftStretchLinear(from.get(), &src, to.get(), nullptr) != 0) return false;
            RowStretch stretch(src.w, src.h, size.x, size.y);
            for (int y = 0; y < size.y; ++y) {
                const auto [first, second, weight] = stretch.rowsFor(y, src.h, size.y);
                const auto at = [&](int row) { return px.data() + static_cast<std::ptrdiff_t>(row) * w + 1; };
                stretch.row(at(first), at(second), weight, size.x, 0, size.x,
                            ours.data() + static_cast<std::ptrdiff_t>(y) * size.x);
            }
            if (sdl != ours) return false;
        }
        return true;
    }();
    return same;
}

bool stretchPicture(SDL_Surface* target, SDL_Rect clip, const BlitSource& picture, SDL_Rect src, SDL_Rect dst,
                    SDL_Color color, bool blend) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
    if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return false;
    const bool tinted = (color.r & color.g & color.b) != 255 || color.a != 255;
    if (!rowStretchIsSdls() || (!blend && tinted)) return stretchBySdl(target, clip, picture, src, dst, color, blend);
    return stretchRows(target, clip, src, dst, color, blend, [&](int r) {
        return reinterpret_cast<const Uint32*>(picture.pixels +
                                               static_cast<std::ptrdiff_t>(src.y + r) * picture.pitch) +
               src.x;
    });
}

bool stretchPacked(SDL_Surface* target, SDL_Rect clip, const PackedRaster& picture, SDL_Rect src, SDL_Rect dst,
                   SDL_Color color, bool blend) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
    if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return false;
    if (!rowStretchIsSdls()) return false;
    // Two rows unpacked at a time: the rows asked for only ever go down.
    PackedReader in{picture};
    long next = 0;
    std::vector<Uint32> held[2] = {std::vector<Uint32>(static_cast<std::size_t>(src.w)),
                                   std::vector<Uint32>(static_cast<std::size_t>(src.w))};
    int heldRow[2] = {-1, -1};
    return stretchRows(target, clip, src, dst, color, blend, [&](int r) -> const Uint32* {
        for (int k = 0; k < 2; ++k)
            if (heldRow[k] == r) return held[k].data();
        const int k = heldRow[0] < heldRow[1] ? 0 : 1; // the older
        const long first = static_cast<long>(src.y + r) * picture.width + src.x;
        in.skip(static_cast<std::size_t>(first - next));
        in.next(held[k].data(), static_cast<std::size_t>(src.w));
        next = first + src.w, heldRow[k] = r;
        return held[k].data();
    });
}

} // namespace render
