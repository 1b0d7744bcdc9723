#include "canvas/VoskelMasking.hpp"
#include "engine/Registry.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TextureField.hpp"

namespace {
// By name ("ShapeLines") or by number (4), as scenes have written it.
void readDrawMode(VoskelMasking& v, const eng::Json& j, eng::LoadContext& ctx, const std::string& path) {
    static const char* const names[] = {"Default", "CustomBrush", "FloodFill", "Pattern", "ShapeLines", "Eraser"};
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (n < 0 || n > 5) ctx.fail(path, "expected a draw mode from 0 to 5");
        v.drawMode = static_cast<DrawMode>(n);
        return;
    }
    if (j.is_string())
        for (int n = 0; n < 6; ++n)
            if (j.get<std::string>() == names[n]) {
                v.drawMode = static_cast<DrawMode>(n);
                return;
            }
    ctx.fail(path, "expected a draw mode: Default, CustomBrush, FloodFill, Pattern, ShapeLines or Eraser");
}
} // namespace

RW_COMPONENT(VoskelMasking) {
    t.field("enableTouch", &VoskelMasking::enableTouch)
        .field("stopTouch", &VoskelMasking::stopTouch)
        .field("isInitialAlphaZero", &VoskelMasking::isInitialAlphaZero)
        .field("paintLayerMask", &VoskelMasking::paintLayerMask)
        .field("isFollowObject", &VoskelMasking::isFollowObject)
        .field("objectToFollow", &VoskelMasking::objectToFollow)
        .field("connectBrushStokes", &VoskelMasking::connectBrushStokes)
        .field("paintColor", &VoskelMasking::paintColor)
        .field("brushSize", &VoskelMasking::brushSize)
        .field("realTimeTexUpdate", &VoskelMasking::realTimeTexUpdate)
        .field("textureUpdateSpeed", &VoskelMasking::textureUpdateSpeed)
        .field("brushAlphaStrength", &VoskelMasking::brushAlphaStrength)
        .custom("drawMode", readDrawMode)
        .field("useLockArea", &VoskelMasking::useLockArea)
        .field("useMaskLayerOnly", &VoskelMasking::useMaskLayerOnly)
        .field("useThreshold", &VoskelMasking::useThreshold)
        .field("getAreaSize", &VoskelMasking::getAreaSize)
        .field("canvasSizeAdjust", &VoskelMasking::canvasSizeAdjust)
        .field("customBrushes", &VoskelMasking::customBrushes)
        .field("selectedBrush", &VoskelMasking::selectedBrush)
        .field("previewLineCircle", &VoskelMasking::previewLineCircle)
        .field("snapLinesToGrid", &VoskelMasking::snapLinesToGrid)
        .field("gridResolution", &VoskelMasking::gridResolution)
        .field("resolutionScaler", &VoskelMasking::resolutionScaler)
        .field("overrideResolution", &VoskelMasking::overrideResolution)
        .field("overrideWidth", &VoskelMasking::overrideWidth)
        .field("overrideHeight", &VoskelMasking::overrideHeight)
        .field("textureNeedsUpdate", &VoskelMasking::textureNeedsUpdate);
    t.method("InitializeEverything", &VoskelMasking::InitializeEverything)
        .method("ClearImage", static_cast<void (VoskelMasking::*)(bool)>(&VoskelMasking::ClearImage))
        .method("ClearImageWithImage", &VoskelMasking::ClearImageWithImage)
        .method("ClearImageWithAlphaZero", &VoskelMasking::ClearImageWithAlphaZero)
        .method("ReadClearingImage", &VoskelMasking::ReadClearingImage)
        .method("ReadCurrentCustomBrush", &VoskelMasking::ReadCurrentCustomBrush)
        .method("SetBrushSize", &VoskelMasking::SetBrushSize)
        .method("SetDrawModeBrush", &VoskelMasking::SetDrawModeBrush)
        .method("SetDrawModeShapes", &VoskelMasking::SetDrawModeShapes)
        .method("SetDrawModeFill", &VoskelMasking::SetDrawModeFill)
        .method("SetDrawModePattern", &VoskelMasking::SetDrawModePattern)
        .method("SetDrawModeLine", &VoskelMasking::SetDrawModeLine)
        .method("SetDrawModeEraser", &VoskelMasking::SetDrawModeEraser);
}
