// The root tag of an SVG read for its size, and its size replaced for a band.
#include "backends/render/SvgSize.hpp"

#include <gtest/gtest.h>

// A lone width of 30 gives way to a 20 by 10 viewBox as a pair; the two sources are not mixed.
// Units are dropped and fractions rounded, so 49.6mm reads as 50. A width that is no number is
// passed over, which lets the 7 after auto count.
TEST(SvgSize, TheRootTagsWidthAndHeightElseItsViewBox) {
    const struct {
        const char* text;
        // {0, 0} stands for no size found, while {30, 0} keeps a lone width when there is no
        // viewBox.
        std::pair<int, int> size;
    } cases[] = {
        {R"(<?xml version="1.0"?><svg xmlns="x" width="100" height="50"><rect/></svg>)", {100, 50}},
        {R"(<svg width="100px" height="49.6mm">)", {100, 50}},
        {"<svg\nwidth = \" 10 \"\theight=\"20\">", {10, 20}},
        {R"(<svg viewBox="0 0 1280 723">)", {1280, 723}},
        {R"(<svg viewBox="-5,-7.5, 20 ,10">)", {20, 10}},
        {R"(<svg width="0" height="0" viewBox="0 0 20 10">)", {20, 10}},
        {R"(<svg width="30" viewBox="0 0 20 10">)", {20, 10}},
        {R"(<svg width="30">)", {30, 0}},
        {R"(<svg stroke-width="4" line-height="2" viewBox="0 0 8 9">)", {8, 9}},
        {R"(<svg width="auto" width="7" height="8">)", {7, 8}},
        {R"(<svg width="10" height="20")", {10, 20}},
        {R"(<svg viewBox="0 0 -20 10">)", {0, 0}},
        {"<svg viewBox=\"0\t0\t20\t10\">", {0, 0}},
        {R"(<svg width='10' height='20'>)", {0, 0}},
        {R"(<svg><rect width="5" height="6"/></svg>)", {0, 0}},
        {R"(<rect width="5" height="6"/>)", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(render::svgSizeOf(c.text), c.size) << c.text;
}

// Drawn 100 rows high, rows 25 .. 74: the root tag's own size attributes go
// (a stroke width stays) and the band's come last.
TEST(SvgSize, ABandReplacesTheRootTagsSize) {
    // The band's share follows its rows: 20 units * 25 / 100 = 5 down and 20 * 50 / 100 = 10 high,
    // so a viewBox starting at -20 gives -15.
    const struct {
        const char* svg;
        // Empty when no band can be made: no usable size, an unclosed root tag, or no svg at all.
        const char* band;
    } cases[] = {
        {R"(<svg width="200" height="100" viewBox="0 0 40 20"><rect width="5"/></svg>)",
         R"(<svg  width="40" height="10" viewBox="0 5 40 10"><rect width="5"/></svg>)"},
        {R"(<svg viewBox="-10,-20, 40 ,20 " stroke-width="3">)",
         R"(<svg  stroke-width="3" width="40" height="10" viewBox="-10 -15 40 10">)"},
        {R"(<svg width="40px" height="20px" fill="red">)",
         R"(<svg fill="red" width="40" height="10" viewBox="0 5 40 10">)"},
        {R"(<svg width="40" height="20" viewBox="0 0 0 0">)", R"(<svg  width="40" height="10" viewBox="0 5 40 10">)"},
        {R"(<svg viewBox="0 0 0 0">)", ""},
        {R"(<svg width="40" height="20")", ""},
        {"not a picture", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(render::svgBandOf(c.svg, 100, 25, 50), c.band) << c.svg;
}
