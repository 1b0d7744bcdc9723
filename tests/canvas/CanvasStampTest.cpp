/*
 * Checks the brush, erase and point writers on plain byte buffers against slow reference code that
 * visits one offset at a time. The reference defines which pixels belong to a disc; the span walk,
 * the vector paths and the chained stamps must all produce the same result. Canvas supplies the
 * buffer, and an optional clearing picture whose presence changes what a full-alpha brush does.
 * Random data comes from fixed seeds, so a failure repeats.
 */
#include "canvas/CanvasCircle.hpp"
#include "canvas/CanvasDisc.hpp"
#include "canvas/CanvasStroke.hpp"
#include "canvas/CanvasVectors.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

using namespace canvas;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The bounding-square walk, one offset at a time, as the brush has always been
// defined; the span walk must give exactly these pixels.
PixelSet literalDisc(int x, int y, const BrushSize& b, int w, int h) {
    PixelSet out;
    for (int k = 0; k < b.x4; ++k) {
        // Offsets run from -size to size - 1, because a row of the square is x1 = 2 * size wide. A
        // disc therefore never reaches column x + size or row y + size. With size 0, x4 is 0 and
        // the loop ends before the modulo could divide by zero.
        const int dx = k % b.x1 - b.size, dy = k / b.x1 - b.size;
        if (dx * dx + dy * dy > b.xSize) continue;
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        out.insert({px, py});
    }
    return out;
}

PixelSet spanDisc(int x, int y, const BrushSize& b, int w, int h) {
    PixelSet out;
    forEachDiscSpan(x, y, b, w, h, [&](int row, int first, int last) {
        // Both ends of a span are inclusive. They are not clipped again here, so a span running
        // off the canvas shows up as a difference from the reference.
        for (int c = first; c <= last; ++c) out.insert({c, row});
    });
    return out;
}

struct Canvas {
    int w, h;
    Bytes pixels, clear;
    Canvas(int w_, int h_, Rgba8 fill = {10, 20, 30, 255}) : w(w_), h(h_), pixels(makePixels(w_, h_)) {
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = fill.r;
            pixels[i + 1] = fill.g;
            pixels[i + 2] = fill.b;
            pixels[i + 3] = fill.a;
        }
    }
    // Gives neighbouring bytes different values, so a restore from the wrong offset is noticed.
    void withPicture() {
        clear = pixels;
        for (std::size_t i = 0; i < clear.size(); ++i) clear[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    // An empty clear buffer becomes a null picture pointer. The view points into the vectors, so
    // it has to be taken after withPicture().
    CanvasView view() { return {pixels.data(), clear.empty() ? nullptr : clear.data(), w, h}; }
    Rgba8 at(int x, int y) const {
        auto i = pixelIndex(x, y, w);
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Finds the touched pixels by comparing with the fill's alpha, so the stamp has to write a
    // different alpha from the one given.
    PixelSet alphaChanged(uint8_t was) const {
        PixelSet s;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y).a != was) s.insert({x, y});
        return s;
    }
};

} // namespace

TEST(CanvasDisc, SpansMatchTheBoundingSquareWalk) {
    struct Case {
        int size, x, y, w, h;
    };
    // Covers centres inside, on corners and off the canvas. Size 13 at (6, -12) only just reaches
    // it: row 0 is its last row, with offset 12, and 144 + dx * dx <= 169 leaves five columns on
    // either side.
    const Case cases[] = {
        {1, 5, 5, 20, 20},     {2, 5, 5, 20, 20},      {3, 0, 0, 20, 20},       {24, 50, 50, 100, 100},
        {24, 0, 0, 100, 100},  {24, 99, 99, 100, 100}, {24, -20, 50, 100, 100}, {64, 10, 10, 30, 20},
        {7, 200, 3, 100, 100}, {13, 6, -12, 40, 40},   {0, 5, 5, 20, 20},
    };
    for (const Case& c : cases) {
        const BrushSize b = BrushSize::of(c.size);
        EXPECT_EQ(spanDisc(c.x, c.y, b, c.w, c.h), literalDisc(c.x, c.y, b, c.w, c.h))
            << "size " << c.size << " at " << c.x << "," << c.y;
    }
    // Derived values out of step with the radius (set behind the setter's back)
    // still walk the same pixels as the literal loop.
    BrushSize odd{5, 8, 20, 70, 1};
    EXPECT_EQ(spanDisc(10, 10, odd, 40, 40), literalDisc(10, 10, odd, 40, 40));
}

// Every vector path this processor has, against the literal loop writing one
// alpha byte per pixel of the bounding-square walk, on a canvas of random bytes:
// radii across the short-span and vector-width edges, centres inside, on and
// past each edge, painting and restoring.
TEST(CanvasCircle, EveryVectorPathMatchesTheLiteralLoop) {
    const int w = 97, h = 61;
    std::mt19937 rng(11);
    Bytes start = makePixels(w, h), clear = makePixels(w, h);
    for (auto& v : start) v = static_cast<uint8_t>(rng());
    for (auto& v : clear) v = static_cast<uint8_t>(rng());
    const int radii[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17, 24, 31, 33, 64};
    const std::pair<int, int> centres[] = {{48, 30}, {0, 0},   {96, 60}, {-5, 30},   {101, 30},
                                           {48, -9}, {48, 66}, {3, 58},  {-70, -70}, {200, 30}};
    // Walks the paths by number, so the enumerators have to run from 0 up to the fastest one
    // without gaps.
    for (int p = 0; p <= static_cast<int>(fastestSimdPath()); ++p) {
        const auto path = static_cast<SimdPath>(p);
        for (int r : radii)
            for (auto [x, y] : centres)
                for (int alpha : {0, 1, 128, 255}) {
                    const BrushSize b = BrushSize::of(r);
                    Bytes expected = start;
                    const uint8_t* src = clear.data();
                    for (auto [px, py] : literalDisc(x, y, b, w, h)) {
                        const std::size_t i = pixelIndex(px, py, w) + kAlpha;
                        // Alpha 255 means restore: the byte comes from the clearing picture at the
                        // same index. Other values are written as they are.
                        expected[i] = alpha == 255 ? src[i] : static_cast<uint8_t>(alpha);
                    }
                    Bytes got = start;
                    stampCircleOn(path, {got.data(), clear.data(), w, h}, x, y, b, static_cast<uint8_t>(alpha));
                    ASSERT_EQ(got, expected)
                        << simdPathName(path) << " radius " << r << " at " << x << "," << y << " alpha " << alpha;
                }
    }
    // A brush too big to keep its rows walks the disc directly, with the same pixels.
    const BrushSize huge = BrushSize::of(5000);
    Bytes a = start, b = start;
    stampCircle({a.data(), nullptr, w, h}, 48, 30, huge, 7);
    // Radius 5000 covers the whole 97 x 61 canvas, so every alpha byte is expected to be 7.
    for (std::size_t i = kAlpha; i < b.size(); i += 4) b[i] = 7;
    EXPECT_EQ(a, b);
}

TEST(CanvasCircle, PixelCountsBySize) {
    struct Case {
        int size, x, y;
        std::size_t count;
    };
    // Size 2 covers offsets -2 to 1, and its rows hold 1, 3, 4 and 3 pixels, which makes 11. A
    // symmetric disc would have 13.
    const Case cases[] = {{1, 10, 10, 3}, {2, 10, 10, 11}, {24, 50, 50, 1791}};
    for (const Case& c : cases) {
        Canvas cv(100, 100);
        stampCircle(cv.view(), c.x, c.y, BrushSize::of(c.size), 0);
        EXPECT_EQ(cv.alphaChanged(255).size(), c.count) << "size " << c.size;
    }
    Canvas cv(20, 20);
    stampCircle(cv.view(), 7, 7, BrushSize::of(1), 0);
    // Of the four offsets of size 1, (-1, -1) has squared distance 2 and is left out.
    EXPECT_EQ(cv.alphaChanged(255), (PixelSet{{7, 6}, {6, 7}, {7, 7}}));
}

TEST(CanvasCircle, CornerStampKeepsTheQuarterInside) {
    Canvas cv(100, 100);
    stampCircle(cv.view(), 0, 0, BrushSize::of(24), 0);
    PixelSet expected;
    // Stops at 23 although 24 * 24 = 576 would pass the distance test, because the walk never
    // visits offset +size.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (x * x + y * y <= 576) expected.insert({x, y});
    EXPECT_EQ(cv.alphaChanged(255), expected);
}

// The fill's alpha of 77 differs from both 255 and the painted 128, so untouched and painted
// pixels can be told apart.
TEST(CanvasCircle, WritesPaintAlphaAndKeepsColour) {
    Canvas cv(40, 40, {10, 20, 30, 77});
    stampCircle(cv.view(), 20, 20, BrushSize::of(5), 128);
    EXPECT_EQ(cv.at(20, 20), (Rgba8{10, 20, 30, 128}));
    EXPECT_EQ(cv.at(16, 20), (Rgba8{10, 20, 30, 128}));
    EXPECT_EQ(cv.at(25, 20), (Rgba8{10, 20, 30, 77})) << "column x + size is outside the stamp";
    EXPECT_EQ(cv.at(20, 25), (Rgba8{10, 20, 30, 77})) << "row y + size is outside the stamp";
}

TEST(CanvasCircle, FullAlphaRestoresThePicturesAlpha) {
    Canvas cv(40, 40, {10, 20, 30, 0});
    cv.withPicture();
    stampCircle(cv.view(), 20, 20, BrushSize::of(4), 255);
    const auto i = pixelIndex(20, 20, 40);
    EXPECT_EQ(cv.pixels[i + 3], cv.clear[i + 3]);
    EXPECT_EQ(cv.pixels[i], 10) << "colour bytes are not restored by the brush";
    // The picture's alpha here is 3 * 7 + 1 = 22, so a 0 shows that pixels outside the disc are
    // not restored.
    EXPECT_EQ(cv.at(0, 0).a, 0);
}

// Without a picture there is nothing to restore from, so the old alpha of 9 stays and 255 is not
// written in its place.
TEST(CanvasCircle, FullAlphaWithoutPictureChangesNothing) {
    Canvas cv(40, 40, {10, 20, 30, 9});
    const Bytes before = cv.pixels;
    stampCircle(cv.view(), 20, 20, BrushSize::of(6), 255);
    EXPECT_EQ(cv.pixels, before);
}

TEST(CanvasErase, SizeOneRestoresThreeWholePixels) {
    Canvas cv(20, 20, {1, 2, 3, 4});
    cv.withPicture();
    eraseWithImage(cv.view(), 7, 7, BrushSize::of(1));
    PixelSet restored;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const auto i = pixelIndex(x, y, 20);
            // Picture bytes within a pixel differ by 7, so the fill 1, 2, 3, 4 can never pass for
            // a restored pixel.
            if (std::equal(cv.pixels.begin() + i, cv.pixels.begin() + i + 4, cv.clear.begin() + i))
                restored.insert({x, y});
            else EXPECT_EQ(cv.at(x, y), (Rgba8{1, 2, 3, 4}));
        }
    EXPECT_EQ(restored, (PixelSet{{7, 6}, {6, 7}, {7, 7}}));
}

TEST(CanvasErase, ClipsAtTheEdgeAndNeedsAPicture) {
    Canvas blank(30, 30);
    const Bytes before = blank.pixels;
    eraseWithImage(blank.view(), 15, 15, BrushSize::of(8));
    EXPECT_EQ(blank.pixels, before);

    Canvas cv(30, 30, {0, 0, 0, 0});
    cv.withPicture();
    // The furthest corner is 15 away on both axes, and 225 + 225 is well within 40 * 40.
    eraseWithImage(cv.view(), 15, 15, BrushSize::of(40)); // reaches past every edge
    EXPECT_EQ(cv.pixels, cv.clear) << "a disc larger than the canvas restores all of it";
}

TEST(CanvasPoint, WritesFourBytesByPositionOrIndex) {
    Canvas a(64, 8, {0, 0, 0, 0});
    drawPoint(a.view(), 5, 0, {9, 8, 7, 6});
    Canvas b(64, 8, {0, 0, 0, 0});
    // The index counts bytes, not pixels: pixel 5 of row 0 starts at byte 20.
    drawPointAt(b.view(), 20, {9, 8, 7, 6});
    for (Canvas* c : {&a, &b}) {
        for (std::size_t i = 0; i < c->pixels.size(); ++i)
            EXPECT_EQ(c->pixels[i], i >= 20 && i < 24 ? 9 - (i - 20) : 0) << i;
    }
}

TEST(CanvasPoint, OutsideTheCanvasWritesNothing) {
    Canvas cv(16, 4, {1, 1, 1, 1});
    const Bytes before = cv.pixels;
    for (auto [x, y] : {std::pair{-1, 0}, {16, 0}, {0, -1}, {0, 4}, {1000000, 1000000}})
        drawPoint(cv.view(), x, y, {9, 9, 9, 9});
    // The buffer has 16 * 4 * 4 = 256 bytes. Index 253 lies inside, but its four bytes would run
    // past the end, so 252 is the last one accepted.
    for (long long i : {-4LL, -1LL, 253LL, 256LL, 1LL << 40}) drawPointAt(cv.view(), i, {9, 9, 9, 9});
    EXPECT_EQ(cv.pixels, before);
    drawPointAt(cv.view(), 252, {9, 9, 9, 9});
    EXPECT_EQ(cv.at(15, 3), (Rgba8{9, 9, 9, 9})) << "the last pixel is still reachable";
}

// Along a stroke each stamp writes only what the one before left out; the
// bytes are those of whole stamps after every single stamp, painting and
// restoring, for brushes from one pixel up, strokes that cross the edges and
// turn, and a first stamp with nothing before it.
TEST(CanvasCircle, AStrokesChainedStampsWriteExactlyWhatWholeStampsWrite) {
    std::mt19937 rng(28);
    const int w = 157, h = 93;
    for (int size : {1, 2, 3, 7, 24, 64}) {
        for (int alpha : {0, 77, 255}) {
            Canvas whole(w, h), chained(w, h);
            whole.withPicture(), chained.withPicture();
            for (std::size_t i = 0; i < whole.pixels.size(); ++i)
                whole.pixels[i] = chained.pixels[i] = static_cast<uint8_t>(rng());
            const BrushSize b = BrushSize::of(size);
            int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h), stamps = 0;
            int lastX = 0, lastY = 0;
            bool first = true;
            for (int turn = 0; turn < 12; ++turn) {
                // Targets lie up to 40 pixels outside the canvas, so strokes leave it and come
                // back.
                const int nx = static_cast<int>(rng() % (w + 80)) - 40, ny = static_cast<int>(rng() % (h + 80)) - 40;
                stepStroke(x, y, nx, ny, b.div4, [&](int px, int py) {
                    stampCircle(whole.view(), px, py, b, static_cast<uint8_t>(alpha));
                    if (first) stampCircle(chained.view(), px, py, b, static_cast<uint8_t>(alpha));
                    else stampCircleAfter(chained.view(), px, py, lastX, lastY, b, static_cast<uint8_t>(alpha));
                    ASSERT_EQ(chained.pixels, whole.pixels)
                        << "size " << size << " alpha " << alpha << " stamp " << stamps;
                    first = false, lastX = px, lastY = py, ++stamps;
                });
                // A stroke that starts where the last ended chains on across it.
                x = nx, y = ny;
            }
            // Makes sure the strokes did produce stamps, since the comparison inside the callback
            // would otherwise never run.
            EXPECT_GT(stamps, 12);
        }
    }
}
