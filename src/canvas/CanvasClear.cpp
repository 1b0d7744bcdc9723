/*
 * Resets a whole RGBA byte buffer in place, whichever of colour and alpha the caller wants
 * replaced.
 */
#include "canvas/CanvasClear.hpp"

#include <algorithm>
#include <cstring>

namespace canvas {

void fillPixels(Bytes& pixels, Rgba8 color) {
    const uint8_t rgba[kBytesPerPixel] = {color.r, color.g, color.b, color.a};
    // The bound keeps each four-byte copy inside the buffer: of 10 bytes, the last two stay
    // untouched.
    for (std::size_t i = 0; i + kBytesPerPixel <= pixels.size(); i += kBytesPerPixel)
        std::memcpy(&pixels[i], rgba, kBytesPerPixel);
}

void copyPixels(Bytes& pixels, const Bytes& source) {
    std::copy_n(source.begin(), std::min(source.size(), pixels.size()), pixels.begin());
}

void clearAlpha(Bytes& pixels) {
    for (std::size_t i = kAlpha; i < pixels.size(); i += kBytesPerPixel) pixels[i] = 0;
}

} // namespace canvas
