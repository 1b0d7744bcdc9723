#pragma once

namespace canvas {

// Walks the 4-connected path from (x0, y0) to (x1, y1), one coordinate per
// pass with the x move first, and stamps on every (spacing + 1)-th point
// counting the start as the first. Neighbouring stamps overlap almost fully, so
// spacing is a quarter of the brush radius; the end point is stamped only when
// the count happens to land on it.
template <class Stamp> void stepStroke(int x0, int y0, int x1, int y1, int spacing, Stamp&& stamp) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int sx = x1 > x0 ? 1 : -1;
    const int dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sy = y1 > y0 ? 1 : -1;
    int err = dx + dy;
    int count = 0;
    int x = x0, y = y0;
    for (;;) {
        if (++count > spacing) {
            stamp(x, y);
            count = 0;
        }
        if (x == x1 && y == y1) return;
        const int e2 = 2 * err;
        if (e2 > dy) {
            err += dy;
            x += sx;
        } else if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace canvas
