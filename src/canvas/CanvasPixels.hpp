#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The canvas keeps its picture as RGBA8 bytes: pixel (x, y) starts at byte
// (x + y * width) * 4, row 0 is the row at texture v = 0. The clearing image and
// the lock mask share this layout, so one byte index addresses all three.
namespace canvas {

constexpr int kBytesPerPixel = 4;
constexpr int kAlpha = 3;

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba8, Rgba8) = default;
};

using Bytes = std::vector<uint8_t>;

// Byte index of pixel (x, y)'s first byte in a canvas `width` pixels wide.
inline std::size_t pixelIndex(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
           kBytesPerPixel;
}

// Pixel (x, y) lies on a width x height canvas.
inline bool insideCanvas(int x, int y, int width, int height) { return x >= 0 && y >= 0 && x < width && y < height; }

// A zeroed buffer of width x height pixels; sizes below 1 give an empty buffer.
Bytes makePixels(int width, int height);

// The mutable canvas a tool works on. clearPixels is null when the canvas has
// no picture to restore from.
struct CanvasView {
    uint8_t* pixels = nullptr;
    const uint8_t* clearPixels = nullptr;
    int width = 0;
    int height = 0;
};

// Writes one pixel. A point outside the canvas writes nothing.
void drawPoint(CanvasView canvas, int x, int y, Rgba8 color);
// The same by the byte index of the pixel's first byte; an index whose four
// bytes do not all lie in the buffer writes nothing.
void drawPointAt(CanvasView canvas, long long byteIndex, Rgba8 color);

} // namespace canvas
