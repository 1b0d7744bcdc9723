#pragma once
#include "canvas/CanvasVectors.hpp"

#include <cstddef>
#include <cstdint>

namespace canvas {

// A run of whole pixels in one row whose alpha a brush sets: `count` pixels
// from `dst` (and the same place in the clearing image, `src`, which may be
// null when the stamp paints a fixed alpha).
struct AlphaSpan {
    uint8_t* dst = nullptr;
    const uint8_t* src = nullptr;
    int count = 0;
};

// Sets the alpha of every pixel of the spans to `alpha`; colours stay.
void paintAlphaSpans(const AlphaSpan* spans, std::size_t n, uint8_t alpha);
// Copies each span's alpha from its `src`; colours stay.
void restoreAlphaSpans(const AlphaSpan* spans, std::size_t n);

// On a given path, for tests and benchmarks; a path this machine lacks falls
// back to the widest it has.
void paintAlphaSpansOn(SimdPath path, const AlphaSpan* spans, std::size_t n, uint8_t alpha);
void restoreAlphaSpansOn(SimdPath path, const AlphaSpan* spans, std::size_t n);

} // namespace canvas
