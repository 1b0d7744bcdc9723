#pragma once
#include "canvas/CanvasBrushSize.hpp"
#include "canvas/CanvasPixels.hpp"
#include "canvas/CanvasVectors.hpp"

namespace canvas {

// The round brush: drives the alpha under the disc at (x, y) to paintAlpha, or,
// for paintAlpha 255, back to the clearing image's alpha. Colours stay. A
// restore on a canvas without a clearing image leaves the pixels alone.
void stampCircle(CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha);
// The same for the next stamp of a stroke, right after the one at (px, py)
// with the same brush and alpha on the same canvas, nothing changed since:
// only what that disc left out is written (a stroke's stamps overlap by
// three quarters), so the pixels come out exactly as stampCircle's.
void stampCircleAfter(CanvasView canvas, int x, int y, int px, int py, const BrushSize& brush, uint8_t paintAlpha);
// The same on a given vector path, for tests and benchmarks.
void stampCircleOn(SimdPath path, CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha);

// Puts all four bytes of the clearing image back under the same disc. Does
// nothing on a canvas without a clearing image.
void eraseWithImage(CanvasView canvas, int x, int y, const BrushSize& brush);

} // namespace canvas
