/*
 * Checks the count of clear against remaining pixels, and the whole-buffer fill, copy and alpha
 * clearing used to set buffers up. The balance adds one for a pixel whose alpha is 0 and takes one
 * off for any other, and the percentage scales that by the pixel count. A plain byte loop serves
 * as the reference for the vector paths.
 */
#include "canvas/CanvasClear.hpp"
#include "canvas/CanvasCoverage.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace canvas;

namespace {
// Starting at byte 3 leaves out a last pixel cut off before its alpha: 3 bytes give 0, and 7 bytes
// count one pixel.
int byteRule(const Bytes& b) {
    int n = 0;
    for (std::size_t i = 3; i < b.size(); i += 4) n += b[i] == 0 ? 1 : -1;
    return n;
}
} // namespace

TEST(CanvasCoverage, CountsOnEveryThirtiethStamp) {
    // The caller keeps the countdown; the call that returns true also sets it back to 30.
    int countdown = kCoverageInterval;
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < 30; ++i) EXPECT_FALSE(coverageDue(countdown)) << "stamp " << i;
        EXPECT_TRUE(coverageDue(countdown));
        EXPECT_EQ(countdown, 30);
    }
}

TEST(CanvasCoverage, BalanceAndPercent) {
    struct Case {
        int transparent;
        int balance;
        float percent;
    };
    // With 500 clear pixels of 10000 the balance is 500 - 9500 = -9000, which is -90 percent.
    const Case cases[] = {{0, -10000, -100.f}, {500, -9000, -90.f}, {5000, 0, 0.f}, {10000, 10000, 100.f}};
    for (const Case& c : cases) {
        Bytes b = makePixels(100, 100);
        fillPixels(b, {1, 2, 3, 255});
        // Steps of two pixels clear the even ones and wrap round after 5000, so a higher count
        // needs the full clear below.
        for (int i = 0; i < c.transparent; ++i) b[static_cast<std::size_t>(i) * 4 * 2 % b.size() + 3] = 0;
        if (c.transparent > 5000) clearAlpha(b);
        ASSERT_EQ(byteRule(b), c.balance);
        EXPECT_EQ(alphaBalance(b.data(), b.size()), c.balance);
        EXPECT_FLOAT_EQ(coveragePercent(c.balance, b.size()), c.percent);
    }
}

// On every vector path this processor has, from every start within a vector
// (the count reads aligned vectors after a head of single words), across the
// sizes where whole passes, the fold of the byte lanes and the tail meet.
TEST(CanvasCoverage, MatchesTheByteRuleOnAnyBuffer) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(3);
    Bytes big(1280u * 720u * 4u + 64);
    // Forcing about a third to zero gives both signs plenty of pixels.
    for (auto& v : big) v = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
    const std::size_t sizes[] = {
        0, 3, 4, 7, 64, 127, 128, 256, 4000, 4001, 40002, 32 * 127 * 4, 64 * 127 * 4 + 8, 1280u * 720u * 4u};
    // Walks the enum by value, which relies on each path numbered below the fastest being able to
    // run here.
    for (int p = 0; p <= static_cast<int>(fastestSimdPath()); ++p)
        for (std::size_t offset : {0u, 1u, 4u, 8u, 12u, 13u})
            for (std::size_t size : sizes) {
                // Alpha is counted from this start, not from the address, so offsets 1 and 13 make
                // other bytes the alpha.
                const uint8_t* bytes = big.data() + offset;
                const Bytes copy(bytes, bytes + size);
                EXPECT_EQ(alphaBalanceOn(static_cast<SimdPath>(p), bytes, size), byteRule(copy))
                    << simdPathName(static_cast<SimdPath>(p)) << " size " << size << " offset " << offset;
            }
    // Every pixel opaque, then every pixel clear: the byte lanes at their fullest.
    Bytes full = makePixels(640, 360);
    fillPixels(full, {1, 2, 3, 255});
    EXPECT_EQ(alphaBalance(full.data(), full.size()), -640 * 360);
    clearAlpha(full);
    EXPECT_EQ(alphaBalance(full.data(), full.size()), 640 * 360);
}

TEST(CanvasClear, FillCopyAndAlphaZero) {
    Bytes b = makePixels(3, 2);
    fillPixels(b, {255, 255, 255, 255});
    EXPECT_EQ(b, Bytes(24, 255));
    clearAlpha(b);
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i % 4 == 3 ? 0 : 255);
    Bytes pic(24);
    for (std::size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint8_t>(i);
    copyPixels(b, pic);
    EXPECT_EQ(b, pic);
    // A zero side gives an empty buffer.
    EXPECT_TRUE(makePixels(0, 5).empty());
}
