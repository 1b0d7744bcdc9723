/*
 * Works out the whole-pixel ends of a straight line from its first point and its last; both kinds
 * of line go through toPixel and then, if asked, snapToGrid.
 */
#include "canvas/CanvasLineTool.hpp"

#include "canvas/CanvasPoint.hpp"

#include <cmath>

namespace canvas {

int gridCellSize(int width, int resolution) { return resolution != 0 ? width / resolution : 0; }

// With a cell of 16, 47 becomes 32, and both 15 and -15 become 0.
int snapToGrid(int value, int gridSize) { return gridSize != 0 ? value / gridSize * gridSize : value; }

LineEnds mouseLineEnds(int firstX, int firstY, float releaseX, float releaseY, int brushSize, bool snap, int gridSize) {
    float dx = releaseX - static_cast<float>(firstX);
    float dy = releaseY - static_cast<float>(firstY);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A release on the start point would divide by zero, and an infinite one would carry NaN into
    // the integer casts below.
    if (length > 1e-5f && std::isfinite(length)) {
        dx /= length;
        dy /= length;
    } else {
        dx = dy = 0;
    }
    const float reach = static_cast<float>(brushSize) * 0.25f;
    // With brushSize 10 reach is 2.5, so a release straight to the right moves the start 2 pixels
    // left and the end 2 right.
    const int ox = static_cast<int>(dx * reach);
    const int oy = static_cast<int>(dy * reach);
    LineEnds e{firstX - ox, firstY - oy, toPixel(releaseX) + ox, toPixel(releaseY) + oy};
    if (snap) {
        e.endX = snapToGrid(e.endX, gridSize);
        e.endY = snapToGrid(e.endY, gridSize);
    }
    return e;
}

LineEnds touchLineEnds(int firstX, int firstY, float lastX, float lastY, bool snap, int gridSize) {
    LineEnds e{firstX, firstY, toPixel(lastX), toPixel(lastY)};
    if (snap) {
        e.endX = snapToGrid(e.endX, gridSize);
        e.endY = snapToGrid(e.endY, gridSize);
    }
    return e;
}

} // namespace canvas
