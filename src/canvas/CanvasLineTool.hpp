#pragma once

namespace canvas {

// Grid cell in canvas pixels for a canvas `width` wide split into `resolution`
// cells. A resolution of 0, or a canvas narrower than the grid, gives 0,
// which snapping then treats as "no grid".
int gridCellSize(int width, int resolution);

// Rounds towards zero onto the grid; with no grid the value stays.
int snapToGrid(int value, int gridSize);

struct LineEnds {
    int startX = 0, startY = 0, endX = 0, endY = 0;
    friend bool operator==(const LineEnds&, const LineEnds&) = default;
};

// The mouse's committed line: it reaches a quarter of the brush radius past
// both the start and the release point, each term truncated on its own. With
// snapping only the end is put on the grid.
LineEnds mouseLineEnds(int firstX, int firstY, float releaseX, float releaseY, int brushSize, bool snap, int gridSize);

// The touch line runs exactly from the start to the last finger position.
LineEnds touchLineEnds(int firstX, int firstY, float lastX, float lastY, bool snap, int gridSize);

} // namespace canvas
