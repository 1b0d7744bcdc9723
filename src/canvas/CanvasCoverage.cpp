#include "canvas/CanvasCoverage.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace canvas {

bool coverageDue(int& countdown) {
    if (--countdown != 0) return false;
    countdown = kCoverageInterval;
    return true;
}

namespace {

static_assert(std::endian::native == std::endian::little, "alpha is taken as the top byte of a word");

// Pixels [from, to) one word at a time: a word below 0x01000000 has alpha 0.
uint32_t zeroAlphaWords(const uint8_t* bytes, std::size_t from, std::size_t to) {
    uint32_t zeros = 0;
    for (std::size_t i = from; i < to; ++i) {
        uint32_t w;
        std::memcpy(&w, bytes + i * 4, 4);
        zeros += w < 0x01000000u ? 1u : 0u;
    }
    return zeros;
}

#if defined(__x86_64__)
// Counts the pixels that are not clear from 16-byte aligned `bytes`, in passes
// of eight vectors. The bytewise minimum with 0x01000000 words is 1 in the
// alpha byte of a pixel that is not clear and 0 in every other byte, so adding
// those up in byte lanes counts with one operation a vector. A byte lane gains
// at most two a pass, so the lanes are folded into 64-bit sums every 127 passes.
// With AVX2 (checked at run time) the load folds into that operation and a
// vector holds 8 pixels; SSE2, which every x86-64 has, holds 4.
constexpr std::size_t kFold = 127;

uint64_t opaqueSse2(const uint8_t* bytes, std::size_t passes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaOne = _mm_set1_epi32(0x01000000);
    auto lane = [&](const __m128i* p) { return _mm_min_epu8(alphaOne, _mm_load_si128(p)); };
    __m128i total = zero;
    for (std::size_t pass = 0; pass < passes;) {
        const std::size_t end = std::min(pass + kFold, passes);
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (; pass < end; ++pass) {
            const __m128i* p = reinterpret_cast<const __m128i*>(bytes + pass * 128);
            a0 = _mm_add_epi8(a0, _mm_add_epi8(lane(p), lane(p + 4)));
            a1 = _mm_add_epi8(a1, _mm_add_epi8(lane(p + 1), lane(p + 5)));
            a2 = _mm_add_epi8(a2, _mm_add_epi8(lane(p + 2), lane(p + 6)));
            a3 = _mm_add_epi8(a3, _mm_add_epi8(lane(p + 3), lane(p + 7)));
        }
        total = _mm_add_epi64(total, _mm_add_epi64(_mm_sad_epu8(a0, zero), _mm_sad_epu8(a1, zero)));
        total = _mm_add_epi64(total, _mm_add_epi64(_mm_sad_epu8(a2, zero), _mm_sad_epu8(a3, zero)));
    }
    return static_cast<uint64_t>(_mm_cvtsi128_si64(total)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
}

__attribute__((target("avx2"))) uint64_t opaqueAvx2(const uint8_t* bytes, std::size_t passes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaOne = _mm256_set1_epi32(0x01000000);
    __m256i total = zero;
    for (std::size_t pass = 0; pass < passes;) {
        const std::size_t end = std::min(pass + kFold, passes);
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (; pass < end; ++pass) {
            const __m256i* p = reinterpret_cast<const __m256i*>(bytes + pass * 256);
            a0 = _mm256_add_epi8(a0, _mm256_add_epi8(_mm256_min_epu8(alphaOne, _mm256_loadu_si256(p)),
                                                     _mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 4))));
            a1 = _mm256_add_epi8(a1, _mm256_add_epi8(_mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 1)),
                                                     _mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 5))));
            a2 = _mm256_add_epi8(a2, _mm256_add_epi8(_mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 2)),
                                                     _mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 6))));
            a3 = _mm256_add_epi8(a3, _mm256_add_epi8(_mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 3)),
                                                     _mm256_min_epu8(alphaOne, _mm256_loadu_si256(p + 7))));
        }
        total = _mm256_add_epi64(total, _mm256_add_epi64(_mm256_sad_epu8(a0, zero), _mm256_sad_epu8(a1, zero)));
        total = _mm256_add_epi64(total, _mm256_add_epi64(_mm256_sad_epu8(a2, zero), _mm256_sad_epu8(a3, zero)));
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
}

// The pixels from 16-byte aligned `bytes` counted in whole passes; returns how
// many were counted and adds the clear ones among them to `zeros`.
std::size_t countAligned(SimdPath path, const uint8_t* bytes, std::size_t pixels, uint32_t& zeros) {
    const bool avx2 = path >= SimdPath::Avx2;
    const std::size_t perPass = avx2 ? 64 : 32;
    const std::size_t passes = pixels / perPass;
    const uint64_t opaque = avx2 ? opaqueAvx2(bytes, passes) : opaqueSse2(bytes, passes);
    zeros += static_cast<uint32_t>(passes * perPass - opaque);
    return passes * perPass;
}
#endif

} // namespace

int alphaBalance(const uint8_t* bytes, std::size_t size) { return alphaBalanceOn(fastestSimdPath(), bytes, size); }

int alphaBalanceOn(SimdPath path, const uint8_t* bytes, std::size_t size) {
    if (!bytes) return 0;
    if (!hasSimdPath(path)) path = fastestSimdPath();
    // Every alpha byte below `size` sits in a whole pixel word. The count is the
    // one full read of the canvas, so it is written in vectors to run at the
    // speed of that read rather than left to the optimiser (which vectorises a
    // plain loop at -O3 but not at -O2, and with more operations a vector).
    const std::size_t pixels = size / 4;
    uint32_t zeros = 0;
    std::size_t done = 0;
#if defined(__x86_64__)
    // Word by word up to a 16-byte boundary (a canvas buffer starts on one).
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    if (address % 4 == 0 && path != SimdPath::Words) {
        const std::size_t head = std::min<std::size_t>(((16 - address % 16) % 16) / 4, pixels);
        zeros += zeroAlphaWords(bytes, 0, head);
        done = head + countAligned(path, bytes + head * 4, pixels - head, zeros);
    }
#endif
    zeros += zeroAlphaWords(bytes, done, pixels);
    return static_cast<int>(zeros) - static_cast<int>(pixels - zeros);
}

float coveragePercent(int balance, std::size_t size) {
    return static_cast<float>(balance) / static_cast<float>(size) * 100.0f * 4.0f;
}

} // namespace canvas
