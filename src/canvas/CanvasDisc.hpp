#pragma once
#include "canvas/CanvasBrushSize.hpp"

#include <algorithm>

namespace canvas {

// The disc of a brush about (0, 0), before it is placed and clipped:
// row(dy, dxFirst, dxLast) for each row offset that covers anything, top to bottom.
//
// The pixel set is the bounding-square walk k = 0 .. x4-1 with
// dx = k % x1 - size, dy = k / x1 - size, kept where dx^2 + dy^2 <= xSize.
// So the disc leaves out column +size and row +size. Walking rows instead of
// every k gives the same pixels without testing the empty corners.
template <class Row> void forEachDiscRow(const BrushSize& b, Row&& row) {
    if (b.x1 <= 0 || b.x4 <= 0) return;
    const int fullRows = b.x4 / b.x1;
    const int partialColumns = b.x4 % b.x1;
    const int rows = fullRows + (partialColumns > 0 ? 1 : 0);
    long long reach = 0; // largest |dx| with dx^2 <= xSize - dy^2, tracked as dy moves
    for (int r = 0; r < rows; ++r) {
        const int dy = r - b.size;
        const long long room = static_cast<long long>(b.xSize) - static_cast<long long>(dy) * dy;
        if (room < 0) continue;
        while ((reach + 1) * (reach + 1) <= room) ++reach;
        while (reach > 0 && reach * reach > room) --reach;
        const int columns = (r < fullRows) ? b.x1 : partialColumns;
        // dx runs over [-size, columns - 1 - size] and must stay within [-reach, reach].
        const long long first = std::max<long long>(-b.size, -reach);
        const long long last = std::min<long long>(columns - 1 - b.size, reach);
        if (first > last) continue;
        row(dy, static_cast<int>(first), static_cast<int>(last));
    }
}

// Visits the disc a brush covers at (cx, cy) as one span of columns per row,
// clipped to a width x height canvas: calls span(y, xFirst, xLast) inclusive.
template <class Span> void forEachDiscSpan(int cx, int cy, const BrushSize& b, int width, int height, Span&& span) {
    forEachDiscRow(b, [&](int dy, int dxFirst, int dxLast) {
        const long long y = static_cast<long long>(cy) + dy;
        if (y < 0 || y >= height) return;
        const long long first = std::max<long long>(static_cast<long long>(dxFirst) + cx, 0);
        const long long last = std::min<long long>(static_cast<long long>(dxLast) + cx, width - 1);
        if (first > last) return;
        span(static_cast<int>(y), static_cast<int>(first), static_cast<int>(last));
    });
}

} // namespace canvas
