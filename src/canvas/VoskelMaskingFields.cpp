/*
 * Binds the canvas component's members and methods to the names that scene data uses for them.
 * Plain members go through field, which pairs a name with a member pointer, while four values take
 * custom readers that also check a range or a list of names. A custom reader gets the component,
 * the JSON value, the load context and a path, and reports a bad value through the context with
 * that path. Nothing here paints or sets up the canvas.
 */
#include "canvas/VoskelMasking.hpp"
#include "engine/Registry.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TextureField.hpp"

#include <cmath>

namespace {
// By name ("ShapeLines") or by number (4), as scenes have written it.
void readDrawMode(VoskelMasking& v, const eng::Json& j, eng::LoadContext& ctx, const std::string& path) {
    // The position in this list is the stored number, so the order must match the DrawMode
    // enumerators: "ShapeLines" is found at n = 4 and gives the same mode as the number 4.
    static const char* const names[] = {"Default", "CustomBrush", "FloodFill", "Pattern", "ShapeLines", "Eraser"};
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (n < 0 || n > 5) ctx.fail(path, "expected a draw mode from 0 to 5");
        v.drawMode = static_cast<DrawMode>(n);
        return;
    }
    // The match is exact, capitals included. A number written as 4.0 is not an integer to the JSON
    // library and ends at the failure below.
    if (j.is_string())
        for (int n = 0; n < 6; ++n)
            if (j.get<std::string>() == names[n]) {
                v.drawMode = static_cast<DrawMode>(n);
                return;
            }
    ctx.fail(path, "expected a draw mode: Default, CustomBrush, FloodFill, Pattern, ShapeLines or Eraser");
}
template <class T>
void readWithin(T& out, T lo, T hi, const char* range, const eng::Json& j, eng::LoadContext& ctx,
                const std::string& path) {
    eng::FieldCodec<T>::read(j, out, ctx, path);
    // Written as a negated in-range test so that NaN, for which both comparisons are false, is
    // refused too. The value is already in out when the check runs.
    if (!(out >= lo && out <= hi)) ctx.fail(path, std::string("expected a number from ") + range);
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
        .custom("brushSize",
                [](VoskelMasking& v, const eng::Json& j, eng::LoadContext& ctx, const std::string& p) {
                    readWithin(v.brushSize, 1, 999, "1 to 999", j, ctx, p); // as SetBrushSize allows
                })
        .field("realTimeTexUpdate", &VoskelMasking::realTimeTexUpdate)
        .field("textureUpdateSpeed", &VoskelMasking::textureUpdateSpeed)
        .field("brushAlphaStrength", &VoskelMasking::brushAlphaStrength)
        .custom("drawMode", readDrawMode)
        .field("useLockArea", &VoskelMasking::useLockArea)
        .field("useMaskLayerOnly", &VoskelMasking::useMaskLayerOnly)
        .field("useThreshold", &VoskelMasking::useThreshold)
        .field("getAreaSize", &VoskelMasking::getAreaSize)
        .custom("canvasSizeAdjust",
                [](VoskelMasking& v, const eng::Json& j, eng::LoadContext& ctx, const std::string& p) {
                    eng::FieldCodec<eng::Vec2>::read(j, v.canvasSizeAdjust, ctx, p);
                    // Each axis may be negative, so the magnitude is checked: -4096 passes, 4097
                    // fails, and NaN fails as well.
                    if (!(std::abs(v.canvasSizeAdjust.x) <= 4096 && std::abs(v.canvasSizeAdjust.y) <= 4096))
                        ctx.fail(p, "expected pixels within 4096");
                })
        .field("customBrushes", &VoskelMasking::customBrushes)
        .field("selectedBrush", &VoskelMasking::selectedBrush)
        .field("previewLineCircle", &VoskelMasking::previewLineCircle)
        .field("snapLinesToGrid", &VoskelMasking::snapLinesToGrid)
        .field("gridResolution", &VoskelMasking::gridResolution)
        .custom("resolutionScaler",
                [](VoskelMasking& v, const eng::Json& j, eng::LoadContext& ctx, const std::string& p) {
                    // The limits carry the f suffix because T is deduced from the field and from
                    // both limits, which must agree on one type.
                    readWithin(v.resolutionScaler, 0.01f, 4.0f, "0.01 to 4", j, ctx, p);
                })
        .field("overrideResolution", &VoskelMasking::overrideResolution)
        .field("overrideWidth", &VoskelMasking::overrideWidth)
        .field("overrideHeight", &VoskelMasking::overrideHeight)
        .field("textureNeedsUpdate", &VoskelMasking::textureNeedsUpdate);
    // The cast names the ClearImage that takes a bool; where a method name is overloaded, its
    // plain address does not tell which one to bind.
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
