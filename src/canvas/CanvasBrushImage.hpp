#pragma once
#include "canvas/CanvasPixels.hpp"

namespace canvas {

// A brush image as read for one canvas size. The placement offsets are taken
// at reading time, so they go stale if the canvas is resized without a re-read.
struct BrushImageView {
    const uint8_t* bytes = nullptr; // width x height x 4, same layout as the canvas
    int width = 0;
    int height = 0;
    int widthHalf = 0;
    int texWidthMinusWidth = 0;
    int texHeightMinusHeight = 0;
};

// The placement values of a width x height brush image read for a canvas of
// texWidth x texHeight (bytes left unset).
BrushImageView brushPlacement(int width, int height, int texWidth, int texHeight);

struct BrushImageBlend {
    float strength = 0.01f; // brushAlphaStrength
    uint8_t paintAlpha = 0; // 255 blends back towards the clearing image
    // With the lock on, only pixels whose first mask byte is 1 change; a
    // missing mask then opens nothing.
    bool useLockArea = false;
    const uint8_t* lockMask = nullptr;
};

// Lower-left pixel of a brush image stamped around (px, py). The stamp is
// pushed inside the canvas rather than clipped; note the bottom edge stops at
// row 1 and both axes centre on half the width.
struct BrushOrigin {
    int x = 0, y = 0;
};
BrushOrigin brushImageOrigin(const BrushImageView& brush, int px, int py, int canvasWidth, int canvasHeight);

// One blend step of a pixel's alpha a towards target t; the low 8 bits of the
// truncated result are kept, so strengths above ~0.39 overshoot and wrap.
uint8_t blendAlpha(float strength, uint8_t brushAlpha, uint8_t target, uint8_t current);

// The brush-image stamp. Pixels that would fall outside the canvas (a brush
// larger than the canvas, or stale offsets) are skipped. Restoring on a canvas
// without a clearing image changes nothing.
void stampBrushImage(CanvasView canvas, const BrushImageView& brush, const BrushImageBlend& blend, int px, int py);

} // namespace canvas
