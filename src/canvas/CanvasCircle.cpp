#include "canvas/CanvasCircle.hpp"

#include "canvas/CanvasDisc.hpp"

#include <cstring>

namespace canvas {

void stampCircle(CanvasView canvas, int x, int y, const BrushSize& brush, uint8_t paintAlpha) {
    if (!canvas.pixels) return;
    const bool restore = paintAlpha == 255;
    if (restore && !canvas.clearPixels) return;
    forEachDiscSpan(x, y, brush, canvas.width, canvas.height, [&](int row, int first, int last) {
        const std::size_t begin = pixelIndex(first, row, canvas.width) + kAlpha;
        const std::size_t end = pixelIndex(last, row, canvas.width) + kAlpha;
        uint8_t* dst = canvas.pixels;
        if (restore) {
            const uint8_t* src = canvas.clearPixels;
            for (std::size_t i = begin; i <= end; i += kBytesPerPixel) dst[i] = src[i];
        } else {
            for (std::size_t i = begin; i <= end; i += kBytesPerPixel) dst[i] = paintAlpha;
        }
    });
}

void eraseWithImage(CanvasView canvas, int x, int y, const BrushSize& brush) {
    if (!canvas.pixels || !canvas.clearPixels) return;
    forEachDiscSpan(x, y, brush, canvas.width, canvas.height, [&](int row, int first, int last) {
        const std::size_t begin = pixelIndex(first, row, canvas.width);
        const std::size_t count = static_cast<std::size_t>(last - first + 1) * kBytesPerPixel;
        std::memcpy(canvas.pixels + begin, canvas.clearPixels + begin, count);
    });
}

} // namespace canvas
