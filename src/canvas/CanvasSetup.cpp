/*
 * Turns set-up facts and settings into a canvas size and a list of findings. Nothing is logged
 * here: findings are appended to the caller's list in the order the checks run. validateStartup
 * and scaleSizeAdjust change the caller's settings in place, so canvasSizeFromSettings sees the
 * corrected values only if it is called after them.
 */
#include "canvas/CanvasSetup.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace canvas {

const char* const kEventSystemMissing = "GameObject EventSystem is missing from scene, will have problems with the UI";

namespace {
void add(SetupMessages& out, Severity s, bool withObject, std::string text) {
    out.push_back({s, withObject, std::move(text)});
}
bool outsideOverrideRange(int v) { return v < 0 || v > 8192; }
constexpr int kMaxCanvasSide = 4096;
// Truncated toward zero, held to the int range (not a number: 0).
int toPixels(float v) {
    // NaN is the one value unequal to itself. It has to be caught first, because both range tests
    // below are false for it and it would reach the cast.
    if (!(v == v)) return 0;
    // 2147483648 is exact as a float while the largest int is not, so >= stops every value whose
    // conversion to int would be undefined.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

void validateStartup(const StartupFacts& f, int& overrideWidth, int& overrideHeight, float& resolutionScaler,
                     SetupMessages& out) {
    if (!f.hasMainCamera)
        add(out, Severity::Error, true, "MainCamera not founded, you must have 1 camera active & tagged as MainCamera");
    if (!f.hasTargetProperty)
        add(out, Severity::Error, true,
            "Fatal error: Current shader doesn't have a property: '" + f.targetProperty + "'");
    // One of the two flags being off is enough for the warning.
    if (f.getAreaSize && (!f.useThreshold || !f.useMaskLayerOnly))
        add(out, Severity::Warning, true,
            "getAreaSize is enabled, but both useThreshold or useMaskLayerOnly are not enabled, getAreaSize "
            "might not work");
    if (f.paintLayerMask == 0)
        add(out, Severity::Warning, true,
            "paintLayerMask is set to 'nothing', assign same layer where the drawing canvas is");
    if (f.overrideResolution && outsideOverrideRange(overrideWidth)) {
        add(out, Severity::Warning, true, "Invalid overrideWidth:" + std::to_string(overrideWidth));
        // An override of 9000 becomes 1 here, which canvasSizeFromSettings then raises to 4
        // without another message.
        overrideWidth = 1;
    }
    if (f.overrideResolution && outsideOverrideRange(overrideHeight)) {
        add(out, Severity::Warning, true, "Invalid overrideHeight:" + std::to_string(overrideHeight));
        overrideHeight = 1;
    }
    if (f.overrideResolution && resolutionScaler != 1.0f) {
        add(out, Severity::Warning, false,
            "Cannot use resolutionScaler with OverrideResolution, setting resolutionScaler to default (1)");
        // An override takes its size without the scaler, so the reset changes the caller's setting
        // but not the overridden size.
        resolutionScaler = 1.0f;
    }
}

void scaleSizeAdjust(float& adjustX, float& adjustY, int screenHeight) {
    // A screen 960 high gives a factor of 2: an adjustment of 10 becomes 20, and 40 after a second
    // call.
    const float factor = static_cast<float>(screenHeight) / BASE_HEIGHT;
    adjustX *= factor;
    adjustY *= factor;
}

void objectWarnings(bool connectBrushStokes, bool hasMeshCollider, bool hasMesh, SetupMessages& out) {
    if (connectBrushStokes)
        add(out, Severity::Warning, false,
            "Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders "
            "wrapping");
    if (!hasMeshCollider)
        add(out, Severity::Error, false, "MeshCollider is missing, won't be able to raycast to canvas object");
    if (!hasMesh)
        add(out, Severity::Warning, false, "Mesh or MeshFilter is missing, won't be able to see the canvas object");
}

CanvasSize canvasSizeFromSettings(bool overrideResolution, int overrideWidth, int overrideHeight,
                                  float resolutionScaler, float adjustX, float adjustY, int screenWidth,
                                  int screenHeight, SetupMessages& out) {
    if (overrideResolution) {
        // Overrides of 0 to 3 are raised to 4 below without a message; only negative sizes and
        // those above 4096 are reported.
        if (overrideHeight < 0 || overrideHeight > 4096 || overrideWidth < 0 || overrideWidth > 4096)
            add(out, Severity::Error, false, "overrideWidth or overrideWidth is invalid - clamping to 4 or 4096");
        return {std::clamp(overrideWidth, 4, 4096), std::clamp(overrideHeight, 4, 4096)};
    }
    // The adjustment is added before truncating, so 400.5 + 0.25 gives 400. A NaN comes back as 0
    // and is then caught by the check for empty sizes.
    CanvasSize s{toPixels(resolutionScaler * static_cast<float>(screenWidth) + adjustX),
                 toPixels(resolutionScaler * static_cast<float>(screenHeight) + adjustY)};
    // Each side is cut on its own, so 5000x1000 becomes 4096x1000 and the proportions change.
    if (s.width > kMaxCanvasSide || s.height > kMaxCanvasSide) {
        // canvasSizeAdjust grows at every set-up run; the buffers stay within what a texture can be.
        add(out, Severity::Error, false,
            "Canvas size from resolutionScaler and canvasSizeAdjust is larger than " + std::to_string(kMaxCanvasSide) +
                " pixels, using at most " + std::to_string(kMaxCanvasSide));
        s.width = std::min(s.width, kMaxCanvasSide);
        s.height = std::min(s.height, kMaxCanvasSide);
    }
    // This can follow the check above in the same call: 5000x0 is reported twice and ends as
    // 4096x1.
    if (s.width < 1 || s.height < 1) {
        // The text is built before the sides are raised, so it shows the size that was rejected.
        add(out, Severity::Error, false,
            "Canvas size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                " from resolutionScaler and canvasSizeAdjust is empty, using at least 1 pixel");
        s.width = std::max(s.width, 1);
        s.height = std::max(s.height, 1);
    }
    return s;
}

void pictureSizeWarning(bool overrideResolution, SetupMessages& out) {
    // Only reports: the flag and the override sizes stay as they are.
    if (overrideResolution)
        add(out, Severity::Warning, false,
            "overrideResolution is not used, when canvas texture is assiged to material, we need to use the "
            "texture size");
}

} // namespace canvas
