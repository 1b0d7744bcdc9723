#include "canvas/CanvasAlphaSpans.hpp"

#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#define RW_X86_64 1
#include <immintrin.h>
#endif

namespace canvas {

// Only the alpha byte of each pixel changes. Where the processor has AVX-512
// (checked at run time), a masked store writes just the alpha bytes of 16
// pixels at once and nothing is read. Otherwise a span is read and written as
// whole 32-bit words, (word & 0x00ffffff) | new alpha, 4 pixels a vector with
// SSE2 (every x86-64) or 8 with AVX2. Setting an alpha twice gives the same
// bytes, so a span's ragged end is done by one more vector ending exactly on
// its last pixel, overlapping the one before; spans shorter than a vector take
// a narrower one, and below four pixels, words.

namespace {

constexpr uint32_t kColour = 0x00ffffffu;

void paintWords(uint8_t* d, int count, uint32_t a) {
    for (int i = 0; i < count; ++i, d += 4) {
        uint32_t w;
        std::memcpy(&w, d, 4);
        w = (w & kColour) | a;
        std::memcpy(d, &w, 4);
    }
}

void restoreWords(uint8_t* d, const uint8_t* s, int count) {
    for (int i = 0; i < count; ++i, d += 4, s += 4) {
        uint32_t w, c;
        std::memcpy(&w, d, 4);
        std::memcpy(&c, s, 4);
        w = (w & kColour) | (c & ~kColour);
        std::memcpy(d, &w, 4);
    }
}

#ifdef RW_X86_64

inline __m128i load4(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i painted4(const uint8_t* d, __m128i keep, __m128i a) {
    return _mm_or_si128(_mm_and_si128(load4(d), keep), a);
}
inline __m128i restored4(const uint8_t* d, const uint8_t* s, __m128i keep) {
    return _mm_or_si128(_mm_and_si128(load4(d), keep), _mm_andnot_si128(keep, load4(s)));
}

// The vector that ends on a span's last pixel is worked out before anything
// is stored: read after the stores it overlaps, it would wait for them.

void paintSse2(const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    const uint32_t a32 = static_cast<uint32_t>(alpha) << 24;
    const __m128i keep = _mm_set1_epi32(static_cast<int>(kColour));
    const __m128i a = _mm_set1_epi32(static_cast<int>(a32));
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const int count = spans[k].count;
        if (count < 4) {
            paintWords(d, count, a32);
            continue;
        }
        uint8_t* end = d + (count - 4) * 4;
        const __m128i last = painted4(end, keep, a);
        for (int i = 0; i + 4 <= count; i += 4) store4(d + i * 4, painted4(d + i * 4, keep, a));
        if (count % 4) store4(end, last);
    }
}

void restoreSse2(const AlphaSpan* spans, std::size_t n) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(kColour));
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const uint8_t* s = spans[k].src;
        const int count = spans[k].count;
        if (count < 4) {
            restoreWords(d, s, count);
            continue;
        }
        const int e = (count - 4) * 4;
        const __m128i last = restored4(d + e, s + e, keep);
        for (int i = 0; i + 4 <= count; i += 4) store4(d + i * 4, restored4(d + i * 4, s + i * 4, keep));
        if (count % 4) store4(d + e, last);
    }
}

#define RW_AVX2 __attribute__((target("avx2")))

RW_AVX2 inline __m256i load8(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
RW_AVX2 inline void store8(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
RW_AVX2 inline __m256i painted8(const uint8_t* d, __m256i keep, __m256i a) {
    return _mm256_or_si256(_mm256_and_si256(load8(d), keep), a);
}
RW_AVX2 inline __m256i restored8(const uint8_t* d, const uint8_t* s, __m256i keep) {
    return _mm256_or_si256(_mm256_and_si256(load8(d), keep), _mm256_andnot_si256(keep, load8(s)));
}

RW_AVX2 void paintAvx2(const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    const uint32_t a32 = static_cast<uint32_t>(alpha) << 24;
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(kColour));
    const __m256i a = _mm256_set1_epi32(static_cast<int>(a32));
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const int count = spans[k].count;
        if (count < 8) {
            paintSse2(&spans[k], 1, alpha);
            continue;
        }
        uint8_t* end = d + (count - 8) * 4;
        const __m256i last = painted8(end, keep, a);
        for (int i = 0; i + 8 <= count; i += 8) store8(d + i * 4, painted8(d + i * 4, keep, a));
        if (count % 8) store8(end, last);
    }
}

RW_AVX2 void restoreAvx2(const AlphaSpan* spans, std::size_t n) {
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(kColour));
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const uint8_t* s = spans[k].src;
        const int count = spans[k].count;
        if (count < 8) {
            restoreSse2(&spans[k], 1);
            continue;
        }
        const int e = (count - 8) * 4;
        const __m256i last = restored8(d + e, s + e, keep);
        for (int i = 0; i + 8 <= count; i += 8) store8(d + i * 4, restored8(d + i * 4, s + i * 4, keep));
        if (count % 8) store8(d + e, last);
    }
}

#define RW_AVX512 __attribute__((target("avx512f,avx512bw")))

constexpr unsigned long long kAlphaBytes = 0x8888888888888888ull; // byte 3 of every pixel

// The bytes of the first `pixels` (1 to 16) pixels of a 64-byte vector.
inline __mmask64 firstPixels(int pixels) { return pixels >= 16 ? ~0ull : (1ull << (pixels * 4)) - 1; }

RW_AVX512 void paintAvx512(const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    const __m512i a = _mm512_set1_epi8(static_cast<char>(alpha));
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const int count = spans[k].count;
        int i = 0;
        for (; i + 16 <= count; i += 16) _mm512_mask_storeu_epi8(d + i * 4, kAlphaBytes, a);
        if (i < count) _mm512_mask_storeu_epi8(d + i * 4, kAlphaBytes & firstPixels(count - i), a);
    }
}

RW_AVX512 void restoreAvx512(const AlphaSpan* spans, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t* d = spans[k].dst;
        const uint8_t* s = spans[k].src;
        const int count = spans[k].count;
        int i = 0;
        for (; i + 16 <= count; i += 16) _mm512_mask_storeu_epi8(d + i * 4, kAlphaBytes, _mm512_loadu_si512(s + i * 4));
        if (i < count) {
            // Masked, so nothing past the span's last pixel is read or written.
            const __mmask64 m = kAlphaBytes & firstPixels(count - i);
            _mm512_mask_storeu_epi8(d + i * 4, m, _mm512_maskz_loadu_epi8(m, s + i * 4));
        }
    }
}

#endif

void paintWordSpans(const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    for (std::size_t k = 0; k < n; ++k) paintWords(spans[k].dst, spans[k].count, static_cast<uint32_t>(alpha) << 24);
}

void restoreWordSpans(const AlphaSpan* spans, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) restoreWords(spans[k].dst, spans[k].src, spans[k].count);
}

} // namespace

void paintAlphaSpansOn(SimdPath path, const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    if (!hasSimdPath(path)) path = fastestSimdPath();
    switch (path) {
#ifdef RW_X86_64
    case SimdPath::Avx512: return paintAvx512(spans, n, alpha);
    case SimdPath::Avx2: return paintAvx2(spans, n, alpha);
    case SimdPath::Sse2: return paintSse2(spans, n, alpha);
#endif
    default: return paintWordSpans(spans, n, alpha);
    }
}

void restoreAlphaSpansOn(SimdPath path, const AlphaSpan* spans, std::size_t n) {
    if (!hasSimdPath(path)) path = fastestSimdPath();
    switch (path) {
#ifdef RW_X86_64
    case SimdPath::Avx512: return restoreAvx512(spans, n);
    case SimdPath::Avx2: return restoreAvx2(spans, n);
    case SimdPath::Sse2: return restoreSse2(spans, n);
#endif
    default: return restoreWordSpans(spans, n);
    }
}

void paintAlphaSpans(const AlphaSpan* spans, std::size_t n, uint8_t alpha) {
    paintAlphaSpansOn(fastestSimdPath(), spans, n, alpha);
}

void restoreAlphaSpans(const AlphaSpan* spans, std::size_t n) { restoreAlphaSpansOn(fastestSimdPath(), spans, n); }

} // namespace canvas
