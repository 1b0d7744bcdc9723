#pragma once
#include "canvas/CanvasPixels.hpp"

// Whole-canvas resets. Each leaves the buffer's size alone.
namespace canvas {

// Every pixel becomes `color`.
void fillPixels(Bytes& pixels, Rgba8 color);
// The buffer becomes a copy of the clearing image; sizes must match (a shorter
// source copies what it has).
void copyPixels(Bytes& pixels, const Bytes& source);
// Colours stay, every alpha becomes 0.
void clearAlpha(Bytes& pixels);

} // namespace canvas
