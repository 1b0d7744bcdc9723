#pragma once
#include "canvas/CanvasVectors.hpp"

#include <cstddef>
#include <cstdint>

namespace canvas {

// Counting the whole canvas is the one costly read, so it runs on every 30th
// stamp only.
constexpr int kCoverageInterval = 30;

// Counts down one stamp; true when this stamp is the one that counts (the
// countdown then starts again).
bool coverageDue(int& countdown);

// Transparent pixels minus all other pixels, over the alpha bytes at 3, 7, 11 ...
// of a buffer of `size` bytes.
int alphaBalance(const uint8_t* bytes, std::size_t size);
// The same on a given path (for tests and benchmarks); one this machine lacks
// falls back to the widest it has.
int alphaBalanceOn(SimdPath path, const uint8_t* bytes, std::size_t size);

// The balance as a share of the canvas: -100 fully opaque, 0 half clear,
// 100 fully clear. Float, in this order, as the progress event has always
// reported it.
float coveragePercent(int balance, std::size_t size);

} // namespace canvas
