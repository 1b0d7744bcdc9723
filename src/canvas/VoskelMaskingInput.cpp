// Reading touches or the mouse, joining strokes, the line tool and uploads.
#include "canvas/CanvasLineTool.hpp"
#include "canvas/CanvasPoint.hpp"
#include "canvas/VoskelMasking.hpp"
#include "engine/Camera.hpp"
#include "engine/EventSystem.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Runtime.hpp"

namespace {
const eng::Vec3 kPreviewOutOfView{99999, 99999, 99999};
bool validFinger(int f) { return f >= 0 && f < VoskelMasking::kFingers; }
} // namespace

// Painting comes before the upload so that a stroke made in this frame can go out in the same
// frame. With stopTouch set, neither happens, and changes already waiting stay waiting.
void VoskelMasking::update() {
    if (stopTouch) return;
    if (enableTouch) TouchPaint();
    else MousePaint();
    const double now = runtime().time().time();
    // Changes go out at once in real-time mode, otherwise no sooner than textureUpdateSpeed
    // seconds after the last upload: with 0.1, an upload at 2.0 holds back one wanted at 2.05
    // until time passes 2.1.
    if (textureNeedsUpdate && (realTimeTexUpdate || now > nextTextureUpdate)) {
        nextTextureUpdate = now + textureUpdateSpeed;
        UpdateTexture();
    }
}

bool VoskelMasking::castRay(eng::Vec2 screen) {
    // Without a main camera (reported at set-up) nothing can be hit.
    if (!cam) return false;
    // The result lands in the shared member hit, which hitCanvasPosition reads, so a successful
    // cast must come before that call.
    return eng::raycastFromScreen(runtime(), *cam, screen, static_cast<uint32_t>(paintLayerMask), hit);
}

eng::Vec2 VoskelMasking::hitCanvasPosition() const {
    return {hit.textureCoord.x * static_cast<float>(texWidth), hit.textureCoord.y * static_cast<float>(texHeight)};
}

// In ShapeLines mode this moves the preview alone, and the line itself is drawn on release; modes
// without a case draw nothing here. The update flag is set whatever the mode, and joinStroke needs
// it set before it will join.
void VoskelMasking::applyTool(eng::Vec2 at) {
    const int x = canvas::toPixel(at.x), y = canvas::toPixel(at.y);
    switch (drawMode) {
    case DrawMode::Default: DrawCircle(x, y); break;
    case DrawMode::CustomBrush: DrawCustomBrush(x, y); break;
    case DrawMode::ShapeLines:
        if (snapLinesToGrid) DrawShapeLinePreview(SnapToGrid(x), SnapToGrid(y));
        else DrawShapeLinePreview(x, y);
        break;
    default: break;
    }
    textureNeedsUpdate = true;
}

void VoskelMasking::joinStroke(eng::Vec2& from, eng::Vec2 to) {
    if (!connectBrushStokes || !textureNeedsUpdate) return;
    if (drawMode == DrawMode::Default) DrawLine(from, to);
    else if (drawMode == DrawMode::CustomBrush) DrawLineWithBrush(from, to);
    textureNeedsUpdate = true;
    // from is the caller's stored position, so moving it on keeps the same segment from being
    // drawn again: after (10,10) to (14,12) it holds (14,12).
    from = to;
}

void VoskelMasking::TouchPaint() {
    const eng::Input& in = runtime().input();
    // Without an event system (reported at set-up) there is no UI to guard against.
    if (eventSystem) {
        for (const eng::Touch& t : in.touches())
            if (eventSystem->isPointerOverUi(t.fingerId)) return;
        if (eventSystem->selectedObject()) return;
    }
    // touch is a member and keeps the last finger read after the loop ends; the release code below
    // relies on that once the touch list is empty.
    for (i = 0; i < in.touchCount(); ++i) {
        touch = in.touch(i);
        const int f = touch.fingerId;
        // Positions are kept for fingers 0..19; further fingers do not paint.
        if (!validFinger(f)) continue;
        auto& uv = pixelUVs[static_cast<std::size_t>(f)];
        auto& old = pixelUVOlds[static_cast<std::size_t>(f)];
        const bool began = touch.phase == eng::TouchPhase::Began;
        if (began) {
            wasTouching = true;
            if (useLockArea) {
                if (!castRay(touch.position)) {
                    wentOutside = true;
                    return;
                }
                uv = hitCanvasPosition();
                // After a miss the stroke starts afresh here, so no line runs from the earlier
                // position.
                if (wentOutside) {
                    old = uv;
                    wentOutside = false;
                }
            }
        }
        if (began || touch.phase == eng::TouchPhase::Moved) {
            if (castRay(touch.position)) {
                old = uv;
                uv = hitCanvasPosition();
                applyTool(uv);
            }
        }
        // A new touch starts as a single point. If this finger last lifted at (10,10) and now
        // lands at (200,50), old is first (10,10) and would join the two places without this.
        if (began) old = uv;
        joinStroke(old, uv);
    }
    if (wasTouching && in.touchCount() == 0) {
        wasTouching = false;
        if (drawMode == DrawMode::ShapeLines) {
            hideLinePreview();
            if (validFinger(touch.fingerId)) {
                const eng::Vec2 end = pixelUVs[static_cast<std::size_t>(touch.fingerId)];
                const canvas::LineEnds e =
                    canvas::touchLineEnds(firstClickX, firstClickY, end.x, end.y, snapLinesToGrid, gridSize);
                DrawLine(e.startX, e.startY, e.endX, e.endY);
            }
            textureNeedsUpdate = true;
        }
    }
}

void VoskelMasking::MousePaint() {
    const eng::Input& in = runtime().input();
    if (eventSystem && (eventSystem->isPointerOverUi() || eventSystem->selectedObject())) return;
    const eng::Vec2 screen =
        isFollowObject && objectToFollow && cam ? cam->worldToScreen(objectToFollow->position()) : in.mousePosition();
    if (in.mouseButtonDown() && useLockArea && !castRay(screen)) return;
    if (in.mouseButton()) {
        if (!castRay(screen)) {
            wentOutside = true;
            return;
        }
        pixelUVOld = pixelUV;
        pixelUV = hitCanvasPosition();
        if (wentOutside) {
            pixelUVOld = pixelUV;
            wentOutside = false;
        }
        applyTool(pixelUV);
    }
    if (in.mouseButtonDown()) {
        if (!castRay(screen)) return;
        pixelUVOld = pixelUV;
    }
    joinStroke(pixelUVOld, pixelUV);
    // This block casts no ray for the line's end: pixelUV still holds the last place hit while the
    // button was down.
    if (in.mouseButtonUp() && drawMode == DrawMode::ShapeLines) {
        hideLinePreview();
        const canvas::LineEnds e =
            canvas::mouseLineEnds(firstClickX, firstClickY, pixelUV.x, pixelUV.y, brushSize, snapLinesToGrid, gridSize);
        DrawLine(e.startX, e.startY, e.endX, e.endY);
        textureNeedsUpdate = true;
    }
}

void VoskelMasking::DrawShapeLinePreview(int x, int y) {
    const eng::Vec3 w = PixelToWorld(x, y);
    if (haveStartedLine) {
        if (lineRenderer) lineRenderer->setPosition(1, w);
        placeMarker(previewLineCircleEnd, w);
    } else {
        haveStartedLine = true;
        firstClickX = x;
        firstClickY = y;
        if (lineRenderer) lineRenderer->setPosition(0, w);
        placeMarker(previewLineCircleStart, w);
    }
}

// Clearing haveStartedLine lets the next stroke set a new start. firstClickX and firstClickY stay
// as they are, since both release paths read them after this call.
void VoskelMasking::hideLinePreview() {
    haveStartedLine = false;
    if (lineRenderer) {
        lineRenderer->setPosition(0, kPreviewOutOfView);
        lineRenderer->setPosition(1, kPreviewOutOfView);
    }
    placeMarker(previewLineCircleStart, kPreviewOutOfView);
    placeMarker(previewLineCircleEnd, kPreviewOutOfView);
}

// Maps the texture onto the renderer's size, centred on the origin at z = 0: with width 1024 and
// bounds 8 wide, x = 0 gives -4, 512 gives 0 and 768 gives 2.
eng::Vec3 VoskelMasking::PixelToWorld(int x, int y) const {
    const eng::Vec2 s = myRenderer ? myRenderer->worldBounds().size() : eng::Vec2{};
    return {s.x * (static_cast<float>(x) / static_cast<float>(texWidth) - 0.5f),
            s.y * (static_cast<float>(y) / static_cast<float>(texHeight) - 0.5f), 0};
}

int VoskelMasking::SnapToGrid(int val) const { return canvas::snapToGrid(val, gridSize); }

void VoskelMasking::SetBrushSize(int newSize) {
    // Clamped before the derived values are worked out, so they agree with the stored size: 10
    // gives 20, 100, 400 and 2, and the largest product, 4 * 999 * 999, fits an int.
    const int n = newSize < 1 ? 1 : newSize > 999 ? 999 : newSize;
    brushSize = n;
    brushSizeX1 = 2 * n;
    brushSizeXbrushSize = n * n;
    brushSizeX4 = 4 * n * n;
    brushSizeDiv4 = n >> 2;
    UpdateLineModePreviewObjects();
}

void VoskelMasking::SetPaintColor(eng::Color32 newColor) {
    paintColor = newColor;
    UpdateLineModePreviewObjects();
}
