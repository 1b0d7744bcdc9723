// Stamps, strokes, single pixels and the coverage count of the scrub canvas.
#include "canvas/CanvasBrushImage.hpp"
#include "canvas/CanvasCircle.hpp"
#include "canvas/CanvasCoverage.hpp"
#include "canvas/CanvasPoint.hpp"
#include "canvas/CanvasStroke.hpp"
#include "canvas/VoskelMasking.hpp"

namespace {
// Bundles the buffer, the clearing image and the size for the drawing functions. A clearing image
// of the wrong length is passed as null, while the canvas stays usable. The view holds raw
// pointers into the vectors, so make a new one for each stamp and do not keep it across anything
// that may run set-up again.
canvas::CanvasView viewOf(std::vector<uint8_t>& pixels, const std::vector<uint8_t>& clear, int w, int h) {
    // A buffer that does not match the canvas size (only before set-up) is
    // treated as no canvas at all.
    const std::size_t size = static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0) * 4;
    if (pixels.size() != size || size == 0) return {};
    return {pixels.data(), clear.size() == size ? clear.data() : nullptr, w, h};
}
} // namespace

// Only the paint alpha reaches the stamp, not the colour. The change stays in memory: nothing here
// uploads it or sets textureNeedsUpdate, so that is left to the caller.
void VoskelMasking::DrawCircle(int x, int y) {
    const canvas::BrushSize b{brushSize, brushSizeX1, brushSizeXbrushSize, brushSizeX4, brushSizeDiv4};
    canvas::stampCircle(viewOf(pixels, clearPixels, texWidth, texHeight), x, y, b, paintColor.a);
    CheckAlphaPrecentage();
}

void VoskelMasking::DrawCustomBrush(int px, int py) {
    canvas::BrushImageView brush;
    const std::size_t brushBytes = static_cast<std::size_t>(customBrushWidth > 0 ? customBrushWidth : 0) *
                                   static_cast<std::size_t>(customBrushHeight > 0 ? customBrushHeight : 0) * 4;
    // The view stays blank unless the bytes match the stored size, which is how a brush that
    // failed to load ends up here.
    if (brushBytes > 0 && customBrushBytes.size() == brushBytes) {
        brush.bytes = customBrushBytes.data();
        brush.width = customBrushWidth;
        brush.height = customBrushHeight;
        brush.widthHalf = customBrushWidthHalf;
        brush.texWidthMinusWidth = texWidthMinusCustomBrushWidth;
        brush.texHeightMinusHeight = texHeightMinusCustomBrushHeight;
    }
    canvas::BrushImageBlend blend;
    blend.strength = brushAlphaStrength;
    blend.paintAlpha = paintColor.a;
    blend.useLockArea = useLockArea;
    // A mask of another length than the buffer is passed as null, since it could not be indexed
    // pixel for pixel.
    blend.lockMask = lockMaskPixels.size() == pixels.size() && !pixels.empty() ? lockMaskPixels.data() : nullptr;
    canvas::stampBrushImage(viewOf(pixels, clearPixels, texWidth, texHeight), brush, blend, px, py);
    CheckAlphaPrecentage();
}

void VoskelMasking::DrawLine(int startX, int startY, int endX, int endY) {
    // Each stamp writes only what the one before it left out, unless a
    // listener of the coverage count may have changed the canvas between.
    bool chained = false;
    int lastX = 0, lastY = 0;
    canvas::stepStroke(startX, startY, endX, endY, brushSizeDiv4, [&](int x, int y) {
        // Brush and view are rebuilt at every step because a coverage listener may have resized
        // the brush or replaced the buffer since the last stamp.
        const canvas::BrushSize b{brushSize, brushSizeX1, brushSizeXbrushSize, brushSizeX4, brushSizeDiv4};
        const canvas::CanvasView view = viewOf(pixels, clearPixels, texWidth, texHeight);
        if (chained) canvas::stampCircleAfter(view, x, y, lastX, lastY, b, paintColor.a);
        else canvas::stampCircle(view, x, y, b, paintColor.a);
        // A true result means listeners ran, so the next stamp is drawn in full instead of relying
        // on the previous one.
        chained = !CheckAlphaPrecentage();
        lastX = x, lastY = y;
    });
}

void VoskelMasking::DrawLine(eng::Vec2 start, eng::Vec2 end) {
    DrawLine(canvas::toPixel(start.x), canvas::toPixel(start.y), canvas::toPixel(end.x), canvas::toPixel(end.y));
}

// Unlike the round stroke, each step stamps the whole image, with no skipping of what the previous
// stamp covered.
void VoskelMasking::DrawLineWithBrush(eng::Vec2 start, eng::Vec2 end) {
    canvas::stepStroke(canvas::toPixel(start.x), canvas::toPixel(start.y), canvas::toPixel(end.x),
                       canvas::toPixel(end.y), brushSizeDiv4, [this](int x, int y) { DrawCustomBrush(x, y); });
}

// Does not advance the coverage countdown, so erasing this way raises no progress event by itself.
void VoskelMasking::EraseWithImage(int x, int y) {
    const canvas::BrushSize b{brushSize, brushSizeX1, brushSizeXbrushSize, brushSizeX4, brushSizeDiv4};
    canvas::eraseWithImage(viewOf(pixels, clearPixels, texWidth, texHeight), x, y, b);
}

void VoskelMasking::DrawPoint(int x, int y) {
    canvas::drawPoint(viewOf(pixels, clearPixels, texWidth, texHeight), x, y,
                      {paintColor.r, paintColor.g, paintColor.b, paintColor.a});
}

// The index counts bytes, not pixels: the fifth pixel in the buffer is 16.
void VoskelMasking::DrawPoint(int pixel) {
    canvas::drawPointAt(viewOf(pixels, clearPixels, texWidth, texHeight), pixel,
                        {paintColor.r, paintColor.g, paintColor.b, paintColor.a});
}

// Called after each stamp, but walks the whole buffer only when the countdown says a count is due.
// With 80 of 100 pixels transparent the balance is 80 - 20 = 60, reported as 60 on a scale from
// -100 to 100. alphaPixelCount is refreshed even if nobody listens.
bool VoskelMasking::CheckAlphaPrecentage() {
    if (!canvas::coverageDue(checkAlphaValue)) return false;
    alphaPixelCount = canvas::alphaBalance(pixels.data(), pixels.size());
    if (OnPrecentageAlphaChange.empty()) return false;
    OnPrecentageAlphaChange.raise(canvas::coveragePercent(alphaPixelCount, pixels.size()));
    return true;
}
