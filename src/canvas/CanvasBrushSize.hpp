#pragma once

namespace canvas {

// Values derived from a brush radius b, kept together so the stamps never
// recompute them: the side 2b, b squared, the area 4b^2 of the bounding square
// and the stamp spacing b / 4 (shifted, so negative radii round down).
struct BrushSize {
    int size = 24;
    int x1 = 48;
    int xSize = 576;
    int x4 = 2304;
    int div4 = 6;

    static BrushSize of(int b) { return {b, 2 * b, b * b, 4 * b * b, b >> 2}; }
    friend bool operator==(const BrushSize&, const BrushSize&) = default;
};

} // namespace canvas
