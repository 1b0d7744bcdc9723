#include "canvas/CanvasClear.hpp"
#include "canvas/CanvasCoverage.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace canvas;

namespace {
int byteRule(const Bytes& b) {
    int n = 0;
    for (std::size_t i = 3; i < b.size(); i += 4) n += b[i] == 0 ? 1 : -1;
    return n;
}
} // namespace

TEST(CanvasCoverage, CountsOnEveryThirtiethStamp) {
    int countdown = kCoverageInterval;
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < 30; ++i) EXPECT_FALSE(coverageDue(countdown)) << "stamp " << i;
        EXPECT_TRUE(coverageDue(countdown));
        EXPECT_EQ(countdown, 30);
    }
}

TEST(CanvasCoverage, BalanceAndPercent) {
    struct Case { int transparent; int balance; float percent; };
    const Case cases[] = {{0, -10000, -100.f}, {500, -9000, -90.f}, {5000, 0, 0.f}, {10000, 10000, 100.f}};
    for (const Case& c : cases) {
        Bytes b = makePixels(100, 100);
        fillPixels(b, {1, 2, 3, 255});
        for (int i = 0; i < c.transparent; ++i) b[static_cast<std::size_t>(i) * 4 * 2 % b.size() + 3] = 0;
        if (c.transparent > 5000) clearAlpha(b);
        ASSERT_EQ(byteRule(b), c.balance);
        EXPECT_EQ(alphaBalance(b.data(), b.size()), c.balance);
        EXPECT_FLOAT_EQ(coveragePercent(c.balance, b.size()), c.percent);
    }
}

TEST(CanvasCoverage, MatchesTheByteRuleOnAnyBuffer) {
    std::mt19937 rng(3);
    for (std::size_t size : {0u, 3u, 4u, 7u, 64u, 4000u, 4001u, 40002u, 1280u * 720u * 4u}) {
        Bytes b(size);
        for (auto& v : b) v = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
        EXPECT_EQ(alphaBalance(b.data(), b.size()), byteRule(b)) << size;
    }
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
    EXPECT_TRUE(makePixels(0, 5).empty());
}
