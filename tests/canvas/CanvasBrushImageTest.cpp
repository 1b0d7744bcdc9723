/*
 * Checks how a brush image is stamped into the alpha bytes of a four-byte-per-pixel canvas, from
 * the placement arithmetic up to whole stamps. brushPlacement derives offsets from the brush and
 * canvas sizes, and a test then points the view at its brush bytes. That buffer has to stay alive
 * until the last stamp through the view. stampBrushImage takes the view, the canvas and the blend
 * settings, and its results agree with the origins and blend steps tested on their own.
 */
#include "canvas/CanvasBrushImage.hpp"

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// Colour bytes stay 0 and only each pixel's fourth byte is set. The width is widened before
// multiplying so that the product is formed in size_t.
Bytes solidBrush(int w, int h, uint8_t alpha) {
    Bytes b(static_cast<std::size_t>(w) * h * 4, 0);
    for (std::size_t i = 3; i < b.size(); i += 4) b[i] = alpha;
    return b;
}

// Colour and alpha are both 255, so a stamp that touched a colour byte would show up too.
Bytes opaque(int w, int h) {
    Bytes p(static_cast<std::size_t>(w) * h * 4, 255);
    return p;
}

} // namespace

TEST(CanvasBrushImage, PlacementValuesOfABrushRead) {
    BrushImageView v = brushPlacement(63, 40, 1024, 768);
    // An odd width halves downwards: 63 / 2 = 31.
    EXPECT_EQ(v.widthHalf, 31);
    // The largest x origin at which the brush still fits: 1024 - 63 = 961.
    EXPECT_EQ(v.texWidthMinusWidth, 961);
    EXPECT_EQ(v.texHeightMinusHeight, 728);
}

TEST(CanvasBrushImage, StampIsPushedInsideTheCanvas) {
    // Half of this brush is 32, so x origins are held to 0 .. 960 and y origins to 1 .. 704. A
    // press at x 1020 asks for 988 and gets 960.
    const BrushImageView v = brushPlacement(64, 64, 1024, 768);
    struct Case {
        int px, py, x0, y0;
    };
    const Case cases[] = {
        {10, 10, 0, 1},        // left edge to 0, bottom edge to 1
        {1020, 400, 960, 368}, // right edge to width - brush
        {500, 33, 468, 1},     // 33 - 32 = 1 stays
        {500, 32, 468, 1},     // 0 becomes 1, not 0
        {500, 760, 468, 704},  // top edge to height - brush
    };
    for (const Case& c : cases) {
        BrushOrigin o = brushImageOrigin(v, c.px, c.py, 1024, 768);
        EXPECT_EQ(o.x, c.x0) << c.px << "," << c.py;
        EXPECT_EQ(o.y, c.y0) << c.px << "," << c.py;
    }
}

TEST(CanvasBrushImage, BlendSteps) {
    struct Case {
        float strength;
        uint8_t brush, target, current, result;
    };
    // The weight works out as f = strength * brush / 100, and alpha moves by f of its distance to
    // the target. For the first case f = 0.0255 and 255 * 0.0255 = 6.5025. At strength 1, f is
    // 2.55: 255 - 650.25 truncates to -395, and -395 + 512 = 117.
    const Case cases[] = {
        {0.01f, 255, 0, 255, 248},                             // 255 - 6.5025, truncated
        {0.01f, 255, 255, 0, 6},                               // 6.5025 up
        {0.01f, 100, 0, 200, 198},                             // 200 - 2.0
        {0.01f, 255, 128, 128, 128}, {1.0f, 255, 0, 255, 117}, // overshoots to -395; the low 8 bits stay
        {0.3f, 255, 0, 255, 59},                               // f = 0.765, still inside 0..1
    };
    // The casts to int make a failure print numbers; a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(blendAlpha(c.strength, c.brush, c.target, c.current), c.result)
            << c.strength << " " << int(c.brush) << " " << int(c.target) << " " << int(c.current);
}

TEST(CanvasBrushImage, StampBlendsOnlyWhereTheBrushHasAlpha) {
    const int W = 32, H = 32;
    Bytes pixels = opaque(W, H);
    Bytes brush = solidBrush(4, 4, 255);
    brush[3] = 0; // brush pixel (0, 0) is a hole
    BrushImageView v = brushPlacement(4, 4, W, H);
    v.bytes = brush.data();
    stampBrushImage({pixels.data(), nullptr, W, H}, v, {}, 10, 10); // origin (8, 8)
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t a = pixels[pixelIndex(x, y, W) + 3];
            const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12 && !(x == 8 && y == 8);
            EXPECT_EQ(a, inside ? 248 : 255) << x << "," << y;
            changed += a != 255;
        }
    // The 4 by 4 stamp covers 16 pixels, less the one hole.
    EXPECT_EQ(changed, 15);
    EXPECT_EQ(pixels[pixelIndex(9, 9, W)], 255) << "colour bytes stay";
}

TEST(CanvasBrushImage, LockAreaOpensOnlyMarkedPixels) {
    const int W = 16, H = 16;
    Bytes pixels = opaque(W, H);
    Bytes brush = solidBrush(4, 4, 255);
    BrushImageView v = brushPlacement(4, 4, W, H);
    v.bytes = brush.data();
    // The mask is as large as the canvas, four bytes per pixel, and is addressed with the same
    // pixelIndex.
    Bytes mask(pixels.size(), 0);
    BrushImageBlend blend;
    blend.useLockArea = true;
    blend.lockMask = mask.data();
    stampBrushImage({pixels.data(), nullptr, W, H}, v, blend, 8, 8);
    EXPECT_EQ(pixels, opaque(W, H)) << "an all-zero mask keeps everything";

    // The stamp's origin is 8 - 2 = 6, so (7, 7) lies under it. The mark goes on the first of the
    // pixel's four bytes, not on its alpha byte.
    mask[pixelIndex(7, 7, W)] = 1;
    stampBrushImage({pixels.data(), nullptr, W, H}, v, blend, 8, 8);
    // 248 is a single step down from 255, since the stamp under the all-zero mask left no trace.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) EXPECT_EQ(pixels[pixelIndex(x, y, W) + 3], x == 7 && y == 7 ? 248 : 255);

    blend.lockMask = nullptr; // lock on but no mask made: nothing opens
    const Bytes before = pixels;
    stampBrushImage({pixels.data(), nullptr, W, H}, v, blend, 8, 8);
    EXPECT_EQ(pixels, before);
}

TEST(CanvasBrushImage, RestoreBlendsTowardsThePicture) {
    const int W = 8, H = 8;
    Bytes pixels(W * H * 4, 0);
    Bytes clear = opaque(W, H);
    Bytes brush = solidBrush(2, 2, 255);
    BrushImageView v = brushPlacement(2, 2, W, H);
    v.bytes = brush.data();
    BrushImageBlend blend;
    // The target is now opaque, so alpha rises from 0 by 6.5025 and is stored as 6.
    blend.paintAlpha = 255;
    stampBrushImage({pixels.data(), clear.data(), W, H}, v, blend, 4, 4);
    EXPECT_EQ(pixels[pixelIndex(3, 3, W) + 3], 6);

    Bytes blank(W * H * 4, 0); // no picture to restore from: nothing changes
    stampBrushImage({blank.data(), nullptr, W, H}, v, blend, 4, 4);
    EXPECT_EQ(blank, Bytes(W * H * 4, 0));
}

TEST(CanvasBrushImage, BrushLargerThanTheCanvasStaysInside) {
    // The push-inside rule gives a negative origin here; only the part over the
    // canvas is drawn. Under the address sanitizer any stray write shows.
    const int W = 20, H = 10;
    Bytes pixels = opaque(W, H);
    Bytes brush = solidBrush(50, 30, 255);
    BrushImageView v = brushPlacement(50, 30, W, H);
    v.bytes = brush.data();
    // Corners, middle and a press outside the canvas must all be survived by the same clipping.
    for (auto [px, py] : {std::pair{0, 0}, {10, 5}, {19, 9}, {-100, 100}})
        stampBrushImage({pixels.data(), nullptr, W, H}, v, {}, px, py);
    // Each pixel must have been hit, so clipping may not drop a row or column that lies over the
    // canvas. The four stamps add up, hence no exact value.
    for (std::size_t i = 3; i < pixels.size(); i += 4) EXPECT_LT(pixels[i], 255);

    // A brush exactly as tall as the canvas would reach row H from row 1.
    Bytes tall = opaque(W, H);
    Bytes brush2 = solidBrush(4, H, 255);
    // The height offset is 10 - 10 = 0, yet the origin is still raised to 1, so the brush spans
    // rows 1 .. 10 while the canvas ends at row 9.
    BrushImageView v2 = brushPlacement(4, H, W, H);
    v2.bytes = brush2.data();
    stampBrushImage({tall.data(), nullptr, W, H}, v2, {}, 10, 0);
    EXPECT_EQ(tall[pixelIndex(10, 0, W) + 3], 255) << "row 0 is below the stamp";
    EXPECT_EQ(tall[pixelIndex(10, H - 1, W) + 3], 248);

    // Offsets read for a larger canvas and never re-read.
    BrushImageView stale = brushPlacement(4, 4, 400, 400);
    Bytes brush3 = solidBrush(4, 4, 255);
    stale.bytes = brush3.data();
    Bytes small = opaque(W, H);
    // The stale limit of 400 - 4 = 396 does not hold the origin back: it becomes (17, 7), and the
    // brush reaches column 20 and row 10, one past each edge.
    stampBrushImage({small.data(), nullptr, W, H}, stale, {}, 19, 9);
}

TEST(CanvasBrushImage, NoBrushReadDrawsNothing) {
    Bytes pixels = opaque(8, 8);
    stampBrushImage({pixels.data(), nullptr, 8, 8}, BrushImageView{}, {}, 4, 4);
    EXPECT_EQ(pixels, opaque(8, 8));
}
