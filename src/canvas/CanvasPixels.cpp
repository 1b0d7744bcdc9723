/*
 * Allocates zeroed canvas buffers and writes single pixels, bounds-checked by coordinate and again
 * by byte index.
 */
#include "canvas/CanvasPixels.hpp"

namespace canvas {

Bytes makePixels(int width, int height) {
    if (width < 1 || height < 1) return {};
    // Widening each side before multiplying keeps the byte count out of int overflow.
    return Bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel, 0);
}

void drawPoint(CanvasView canvas, int x, int y, Rgba8 color) {
    // The byte check alone would not do: on a canvas 10 wide, (10, 0) has the same index as (0,
    // 1).
    if (!canvas.pixels || !insideCanvas(x, y, canvas.width, canvas.height)) return;
    drawPointAt(canvas, static_cast<long long>(pixelIndex(x, y, canvas.width)), color);
}

void drawPointAt(CanvasView canvas, long long byteIndex, Rgba8 color) {
    const long long size = static_cast<long long>(canvas.width) * canvas.height * kBytesPerPixel;
    if (!canvas.pixels || byteIndex < 0 || byteIndex + kBytesPerPixel > size) return;
    uint8_t* p = canvas.pixels + byteIndex;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

} // namespace canvas
