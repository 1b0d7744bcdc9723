/*
 * Stamps a brush image onto the canvas's alpha channel, leaving colours alone. The view's offsets
 * come from brushPlacement, brushImageOrigin uses them to place the stamp, and stampBrushImage
 * then blends pixel by pixel through blendAlpha. The brush's own alpha weights the blend, and its
 * colours are not read.
 */
#include "canvas/CanvasBrushImage.hpp"

namespace canvas {

BrushImageView brushPlacement(int width, int height, int texWidth, int texHeight) {
    BrushImageView v;
    v.width = width;
    v.height = height;
    v.widthHalf = static_cast<int>(static_cast<float>(width) * 0.5f);
    v.texWidthMinusWidth = texWidth - width;
    v.texHeightMinusHeight = texHeight - height;
    return v;
}

BrushOrigin brushImageOrigin(const BrushImageView& brush, int px, int py, int canvasWidth, int canvasHeight) {
    BrushOrigin o{px - brush.widthHalf, py - brush.widthHalf};
    // A 20-wide brush on a 100-wide canvas at px = 95 starts at 85; 85 + 20 passes 100, so it
    // moves to 100 - 20 = 80.
    if (o.x < 0) o.x = 0;
    else if (o.x + brush.width >= canvasWidth) o.x = brush.texWidthMinusWidth;
    if (o.y < 1) o.y = 1;
    else if (o.y + brush.height >= canvasHeight) o.y = brush.texHeightMinusHeight;
    return o;
}

uint8_t blendAlpha(float strength, uint8_t brushAlpha, uint8_t target, uint8_t current) {
    const float f = strength * static_cast<float>(brushAlpha) * 0.01f;
    const int diff = static_cast<int>(target) - static_cast<int>(current);
    // At strength 0.01 and brush alpha 255, f is 0.0255: 200 towards 0 gives 194.9, kept as 194.
    // Truncation favours falling values: 250 towards 255 gives 250.13 and stays 250.
    const float v = f * static_cast<float>(diff) + static_cast<float>(current);
    // The step through long long makes the wrap well defined; converting an out-of-range float
    // straight to uint8_t is not.
    return static_cast<uint8_t>(static_cast<long long>(v));
}

void stampBrushImage(CanvasView canvas, const BrushImageView& brush, const BrushImageBlend& blend, int px, int py) {
    if (!canvas.pixels || !brush.bytes || brush.width <= 0 || brush.height <= 0) return;
    const bool restore = blend.paintAlpha == 255;
    if (restore && !canvas.clearPixels) return;
    const BrushOrigin o = brushImageOrigin(brush, px, py, canvas.width, canvas.height);
    for (int r = 0; r < brush.height; ++r) {
        const int y = o.y + r;
        if (y < 0 || y >= canvas.height) continue;
        const uint8_t* brushRow = brush.bytes + pixelIndex(0, r, brush.width);
        for (int c = 0; c < brush.width; ++c) {
            const uint8_t ba = brushRow[c * kBytesPerPixel + kAlpha];
            if (ba == 0) continue;
            const int x = o.x + c;
            if (x < 0 || x >= canvas.width) continue;
            const std::size_t i = pixelIndex(x, y, canvas.width);
            // The mask is indexed by the canvas's byte offset, so it must share the canvas's size
            // and four-byte layout.
            if (blend.useLockArea && (!blend.lockMask || blend.lockMask[i] != 1)) continue;
            const uint8_t target = restore ? canvas.clearPixels[i + kAlpha] : blend.paintAlpha;
            canvas.pixels[i + kAlpha] = blendAlpha(blend.strength, ba, target, canvas.pixels[i + kAlpha]);
        }
    }
}

} // namespace canvas
