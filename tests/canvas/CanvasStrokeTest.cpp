/*
 * Pins down which points of a stroke get a stamp. stepStroke walks from start to end one pixel at
 * a time and calls back on every (spacing + 1)th point, and stamps() collects those calls so that
 * they can be compared as a list.
 */
#include "canvas/CanvasStroke.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using canvas::stepStroke;
using Points = std::vector<std::pair<int, int>>;

namespace {
Points stamps(int x0, int y0, int x1, int y1, int spacing) {
    Points out;
    stepStroke(x0, y0, x1, y1, spacing, [&](int x, int y) { out.push_back({x, y}); });
    return out;
}
} // namespace

TEST(CanvasStroke, StampPositionsAlongStrokes) {
    struct Case {
        int x0, y0, x1, y1, spacing;
        Points expected;
    };
    // From 0 to 20 with spacing 6, the 21 points give stamps on the 7th, 14th and 21st. From 0 to
    // 10 only the 7th is stamped, so neither the start nor the end is certain to get one. The walk
    // back from (3, 2) is not the forward path reversed.
    const Case cases[] = {
        {0, 0, 3, 2, 0, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}}},
        {0, 0, 20, 0, 6, {{6, 0}, {13, 0}, {20, 0}}},
        {0, 0, 10, 0, 6, {{6, 0}}},
        {5, 5, 5, 5, 0, {{5, 5}}}, // brush size 3: one stamp
        {5, 5, 5, 5, 1, {}},       // brush size 4: none
        {3, 2, 0, 0, 0, {{3, 2}, {2, 2}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}},
        {0, 0, 0, -4, 1, {{0, -1}, {0, -3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stamps(c.x0, c.y0, c.x1, c.y1, c.spacing), c.expected)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " every " << c.spacing + 1;
}

TEST(CanvasStroke, PathIsFourConnectedAndEndsOnTarget) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-300, 300);
    for (int n = 0; n < 500; ++n) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        const Points path = stamps(x0, y0, x1, y1, 0);
        // Each step moves along one axis only, so the path has |dx| + |dy| steps plus the starting
        // point. Checking this first also ensures the path is not empty before its ends are read.
        ASSERT_EQ(path.size(), static_cast<std::size_t>(std::abs(x1 - x0) + std::abs(y1 - y0) + 1));
        EXPECT_EQ(path.front(), std::pair(x0, y0));
        EXPECT_EQ(path.back(), std::pair(x1, y1));
        for (std::size_t i = 1; i < path.size(); ++i)
            ASSERT_EQ(std::abs(path[i].first - path[i - 1].first) + std::abs(path[i].second - path[i - 1].second), 1);
    }
}
