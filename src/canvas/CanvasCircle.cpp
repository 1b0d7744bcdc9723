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

const DiscRows& keptRows(const BrushSize& b) {
    thread_local DiscRows kept;
    if (!(kept.brush == b)) {
        kept.brush = b;
        kept.rows.clear();
        forEachDiscRow(b, [&](int dy, int first, int last) { kept.rows.push_back({dy, first, last}); });
    }
    return kept;
}

// A kept row placed about (cx, cy) and cut to the canvas; false when none of it is on it.
inline bool placeRow(const DiscRow& r, int cx, int cy, int width, int height, long long& y, long long& first,
                     long long& last) {
    y = static_cast<long long>(cy) + r.dy;
    if (y < 0 || y >= height) return false;
    first = std::max<long long>(static_cast<long long>(r.dxFirst) + cx, 0);
    last = std::min<long long>(static_cast<long long>(r.dxLast) + cx, width - 1);
    return first <= last;
}

// Calls span(y, xFirst, xLast) as forEachDiscSpan does, from the kept rows.
template <class Span> void forEachStampSpan(int cx, int cy, const BrushSize& b, int width, int height, Span&& span) {
    if (b.x1 > 0 && b.x4 / b.x1 >= kMostKeptRows) return forEachDiscSpan(cx, cy, b, width, height, span);
    const DiscRows& kept = keptRows(b);
    for (const DiscRow& r : kept.rows) {
        long long y, first, last;
        if (!placeRow(r, cx, cy, width, height, y, first, last)) continue;
        span(static_cast<int>(y), static_cast<int>(first), static_cast<int>(last));
    }
}

// The rows of the disc about (x, y) that the disc about (px, py) of the same
// brush leaves out: at most two spans a row. False when the brush's rows are
// not one unbroken run from dy = -size down (nothing is called then).
template <class Span>
bool forEachNewSpan(int x, int y, int px, int py, const BrushSize& b, int width, int height, Span&& span) {
    if (b.x1 <= 0 || b.x4 / b.x1 >= kMostKeptRows) return false;
    const DiscRows& kept = keptRows(b);
    const auto rows = static_cast<long long>(kept.rows.size());
    if (rows == 0 || kept.rows.front().dy != -b.size || kept.rows.back().dy != -b.size + rows - 1) return false;
    for (const DiscRow& r : kept.rows) {
        long long row, first, last;
        if (!placeRow(r, x, y, width, height, row, first, last)) continue;
        const long long k = row - py + b.size; // the old disc's row here
        if (k < 0 || k >= rows) {
            span(static_cast<int>(row), static_cast<int>(first), static_cast<int>(last));
            continue;
        }
        const DiscRow& old = kept.rows[static_cast<std::size_t>(k)];
        const long long oldFirst = static_cast<long long>(old.dxFirst) + px,
                        oldLast = static_cast<long long>(old.dxLast) + px;
        if (oldFirst > last || oldLast < first) {
            span(static_cast<int>(row), static_cast<int>(first), static_cast<int>(last));
            continue;
        }
        if (first < oldFirst) span(static_cast<int>(row), static_cast<int>(first), static_cast<int>(oldFirst - 1));
        if (oldLast < last) span(static_cast<int>(row), static_cast<int>(oldLast + 1), static_cast<int>(last));
    }
    return true;
}

// Hands spans to the vector writers in batches.
class SpanBatch {
public:
    SpanBatch(SimdPath path, CanvasView canvas, uint8_t paintAlpha)
        : path_(path), canvas_(canvas), alpha_(paintAlpha), restore_(paintAlpha == 255) {}
    ~SpanBatch() { flush(); }
    SpanBatch(const SpanBatch&) = delete;
    SpanBatch& operator=(const SpanBatch&) = delete;
    void operator()(int row, int first, int last) {
        const std::size_t begin = pixelIndex(first, row, canvas_.width);
        // A moving brush meets rows that are not in the cache: asked for now,
        // they are on their way while the batch fills.
        __builtin_prefetch(canvas_.pixels + begin, 1);
        batch_[n_++] = {canvas_.pixels + begin, restore_ ? canvas_.clearPixels + begin : nullptr, last - first + 1};
        if (n_ == kBatch) flush();
    }
    void flush() {
        if (!n_) return;
        if (restore_) restoreAlphaSpansOn(path_, batch_, n_);
        else paintAlphaSpansOn(path_, batch_, n_, alpha_);
        n_ = 0;
    }

private:
    static constexpr std::size_t kBatch = 64;
    SimdPath path_;
    CanvasView canvas_;
    uint8_t alpha_;
    bool restore_;
    AlphaSpan batch_[kBatch];
    std::size_t n_ = 0;
};

} // namespace

void stampCircle(CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha) {
    stampCircleOn(fastestSimdPath(), canvas, x, y, brush, paintAlpha);
}

void stampCircleAfter(CanvasView canvas, int x, int y, int px, int py, const BrushSize& brush, uint8_t paintAlpha) {
    if (!canvas.pixels || (paintAlpha == 255 && !canvas.clearPixels)) return;
    SpanBatch batch(fastestSimdPath(), canvas, paintAlpha);
    if (!forEachNewSpan(x, y, px, py, brush, canvas.width, canvas.height, batch))
        forEachStampSpan(x, y, brush, canvas.width, canvas.height, batch);
}

void stampCircleOn(SimdPath path, CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha) {
    if (!canvas.pixels || (paintAlpha == 255 && !canvas.clearPixels)) return;
    // The disc's rows are gathered and handed to the vector writers in batches.
    SpanBatch batch(path, canvas, paintAlpha);
    forEachStampSpan(x, y, brush, canvas.width, canvas.height, batch);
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
