#include "canvas/CanvasCircle.hpp"

#include "canvas/CanvasAlphaSpans.hpp"
#include "canvas/CanvasDisc.hpp"

#include <cstring>
#include <vector>

namespace canvas {

namespace {

// A brush's rows, worked out once: a finger keeps one brush for a whole stroke,
// and finding the rows of a disc cost as much as writing a small one.
struct DiscRow {
    int dy, dxFirst, dxLast;
};

struct DiscRows {
    BrushSize brush{0, 0, 0, 0, 0};
    std::vector<DiscRow> rows;
};

// Brushes with more rows than this are walked directly, not kept.
constexpr int kMostKeptRows = 4096;

// Calls span(y, xFirst, xLast) as forEachDiscSpan does, from the kept rows.
template <class Span>
void forEachStampSpan(int cx, int cy, const BrushSize& b, int width, int height, Span&& span) {
    if (b.x1 > 0 && b.x4 / b.x1 >= kMostKeptRows) return forEachDiscSpan(cx, cy, b, width, height, span);
    thread_local DiscRows kept;
    if (!(kept.brush == b)) {
        kept.brush = b;
        kept.rows.clear();
        forEachDiscRow(b, [&](int dy, int first, int last) { kept.rows.push_back({dy, first, last}); });
    }
    for (const DiscRow& r : kept.rows) {
        const long long y = static_cast<long long>(cy) + r.dy;
        if (y < 0 || y >= height) continue;
        const long long first = std::max<long long>(static_cast<long long>(r.dxFirst) + cx, 0);
        const long long last = std::min<long long>(static_cast<long long>(r.dxLast) + cx, width - 1);
        if (first > last) continue;
        span(static_cast<int>(y), static_cast<int>(first), static_cast<int>(last));
    }
}

} // namespace

void stampCircle(CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha) {
    stampCircleOn(fastestSimdPath(), canvas, x, y, brush, paintAlpha);
}

void stampCircleOn(SimdPath path, CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha) {
    if (!canvas.pixels) return;
    const bool restore = paintAlpha == 255;
    if (restore && !canvas.clearPixels) return;
    // The disc's rows are gathered and handed to the vector writers in batches.
    constexpr std::size_t kBatch = 64;
    AlphaSpan batch[kBatch];
    std::size_t n = 0;
    auto flush = [&] {
        if (restore) restoreAlphaSpansOn(path, batch, n);
        else paintAlphaSpansOn(path, batch, n, paintAlpha);
        n = 0;
    };
    forEachStampSpan(x, y, brush, canvas.width, canvas.height, [&](int row, int first, int last) {
        const std::size_t begin = pixelIndex(first, row, canvas.width);
        batch[n++] = {canvas.pixels + begin, restore ? canvas.clearPixels + begin : nullptr, last - first + 1};
        if (n == kBatch) flush();
    });
    if (n) flush();
}

void eraseWithImage(CanvasView canvas, int x, int y, const BrushSize& brush) {
    if (!canvas.pixels || !canvas.clearPixels) return;
    forEachStampSpan(x, y, brush, canvas.width, canvas.height, [&](int row, int first, int last) {
        const std::size_t begin = pixelIndex(first, row, canvas.width);
        const std::size_t count = static_cast<std::size_t>(last - first + 1) * kBytesPerPixel;
        std::memcpy(canvas.pixels + begin, canvas.clearPixels + begin, count);
    });
}

} // namespace canvas
