// Set-up, buffers, textures and clearing of the scrub canvas.
#include "canvas/VoskelMasking.hpp"

#include "canvas/CanvasBrushImage.hpp"
#include "canvas/CanvasClear.hpp"
#include "canvas/CanvasLineTool.hpp"
#include "canvas/CanvasSetup.hpp"
#include "engine/Camera.hpp"
#include "engine/EventSystem.hpp"
#include "engine/FrameCapture.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace {

// Line ends and markers that should not be seen are parked here instead of being switched off.
const eng::Vec3 kOutOfView{99999, 99999, 99999};

void logAll(eng::Log& log, const canvas::SetupMessages& messages, const eng::GameObject* object) {
    for (const canvas::SetupMessage& m : messages) {
        const eng::GameObject* context = m.withObject ? object : nullptr;
        if (m.severity == canvas::Severity::Error) log.error(m.text, context);
        else log.warning(m.text, context);
    }
}

// Flattens colours into the layout shared by pixels and clearPixels: four bytes per pixel in the
// order R, G, B, A, so pixel 3 fills bytes 12 to 15.
std::vector<uint8_t> bytesOf(const std::vector<eng::Color32>& colors) {
    std::vector<uint8_t> out(colors.size() * 4);
    for (std::size_t k = 0; k < colors.size(); ++k) {
        out[4 * k] = colors[k].r;
        out[4 * k + 1] = colors[k].g;
        out[4 * k + 2] = colors[k].b;
        out[4 * k + 3] = colors[k].a;
    }
    return out;
}

} // namespace

void VoskelMasking::awake() {
    // The canvas needs both to be seen; scenes may leave them out.
    if (!gameObject()->getComponent<eng::MeshFilter>()) gameObject()->addComponent<eng::MeshFilter>();
    if (!gameObject()->getComponent<eng::MeshRenderer>()) gameObject()->addComponent<eng::MeshRenderer>();
}

// The camera and renderer must be fetched before validation, which reports on them. Validation
// does not stop the set-up that follows.
void VoskelMasking::start() {
    cam = runtime().mainCamera();
    myRenderer = gameObject()->getComponent<eng::MeshRenderer>();
    eng::GameObject* es = runtime().scenes().find("EventSystem");
    if (!es) runtime().log().error(canvas::kEventSystemMissing, gameObject());
    else eventSystem = es->getComponent<eng::EventSystem>();
    StartupValidation();
    InitializeEverything();
}

void VoskelMasking::StartupValidation() {
    canvas::StartupFacts facts;
    facts.hasMainCamera = cam != nullptr;
    facts.hasTargetProperty = myRenderer && myRenderer->material && myRenderer->material->hasProperty(targetTexture);
    facts.targetProperty = targetTexture;
    facts.getAreaSize = getAreaSize;
    facts.useThreshold = useThreshold;
    facts.useMaskLayerOnly = useMaskLayerOnly;
    facts.paintLayerMask = static_cast<uint32_t>(paintLayerMask);
    facts.overrideResolution = overrideResolution;
    canvas::SetupMessages out;
    canvas::validateStartup(facts, overrideWidth, overrideHeight, resolutionScaler, out);
    logAll(runtime().log(), out, gameObject());
}

// The order matters: the texture step settles the final canvas size, and the lock mask, grid,
// brush image and clearing all depend on that size.
void VoskelMasking::InitializeEverything() {
    canvas::SetupMessages out;
    if ((lineRenderer = gameObject()->getComponent<eng::LineRenderer>())) {
        lineRenderer->setPosition(0, kOutOfView);
        lineRenderer->setPosition(1, kOutOfView);
        if (previewLineCircle) {
            auto& scenes = runtime().scenes();
            // The null checks let a second run reuse the two markers instead of adding another
            // pair to the scene.
            if (!previewLineCircleStart) previewLineCircleStart = scenes.instantiate(*previewLineCircle);
            if (!previewLineCircleEnd) previewLineCircleEnd = scenes.instantiate(*previewLineCircle);
            placeMarker(previewLineCircleStart, kOutOfView);
            placeMarker(previewLineCircleEnd, kOutOfView);
        }
        UpdateLineModePreviewObjects();
    }

    // A brushSize of 24 gives 48, 576, 2304 and 6. The last is the step handed to the stroke
    // walker; a radius below 4 makes it 0. Strokes read these stored values, so they must be
    // derived again whenever brushSize changes.
    const int b = brushSize;
    brushSizeX1 = 2 * b;
    brushSizeXbrushSize = b * b;
    brushSizeX4 = 4 * b * b;
    brushSizeDiv4 = b >> 2;
    UpdateLineModePreviewObjects();

    const eng::Vec2 screen = runtime().screenSize();
    const int screenW = static_cast<int>(screen.x), screenH = static_cast<int>(screen.y);
    canvas::scaleSizeAdjust(canvasSizeAdjust.x, canvasSizeAdjust.y, screenH);

    pixelUVs.assign(kFingers, eng::Vec2{0, 0});
    pixelUVOlds.assign(kFingers, eng::Vec2{0, 0});

    auto* filter = gameObject()->getComponent<eng::MeshFilter>();
    canvas::objectWarnings(connectBrushStokes, gameObject()->getComponent<eng::MeshCollider>() != nullptr,
                           filter && filter->mesh, out);

    const canvas::CanvasSize size =
        canvas::canvasSizeFromSettings(overrideResolution, overrideWidth, overrideHeight, resolutionScaler,
                                       canvasSizeAdjust.x, canvasSizeAdjust.y, screenW, screenH, out);
    // This size is provisional: makeTextures replaces it with the picture's own width and height
    // when there is a picture.
    texWidth = size.width;
    texHeight = size.height;

    eng::TexturePtr picture =
        myRenderer && myRenderer->material ? myRenderer->material->getTexture(targetTexture) : nullptr;
    // The flag stays set once a picture has been used, so a later run that finds none still comes
    // in here and logs the error.
    if (picture || usingClearingImage) {
        usingClearingImage = true;
        canvas::pictureSizeWarning(overrideResolution, out);
        if (!picture)
            out.push_back({canvas::Severity::Error, false,
                           "The material holds no picture in '" + targetTexture +
                               "' to take the canvas from, the canvas stays blank"});
    }
    logAll(runtime().log(), out, gameObject());
    makeTextures(picture != nullptr, picture);

    // Each run makes a new texture, so its filter and wrap modes have to be set again.
    drawingTexture->filterMode = eng::FilterMode::Point;
    drawingTexture->wrapMode = eng::WrapMode::Clamp;
    // The brush stamp accepts a mask only if it has as many bytes as the pixel buffer, hence the
    // canvas size here.
    if (useLockArea) lockMaskPixels = canvas::makePixels(texWidth, texHeight);
    gridSize = canvas::gridCellSize(texWidth, gridResolution);
    // Placement is worked out against texWidth and texHeight, so this cannot move ahead of
    // makeTextures.
    if (drawMode == DrawMode::CustomBrush) ReadCurrentCustomBrush();
    ClearImage(false);
    // Runs after ClearImage because it keeps the colours already in the buffer and changes only
    // their alpha.
    if (isInitialAlphaZero) ClearImageWithAlphaZero();
}

// Replaces the canvas texture and pixel buffer, and either refills the clearing image from the
// picture or empties it. With a picture, the picture's size wins over the size worked out from the
// settings.
void VoskelMasking::makeTextures(bool withPicture, const eng::TexturePtr& picture) {
    // A second run finds the canvas texture itself on the material; keep its
    // pixels before it is replaced, or the picture would be lost with it.
    const bool ownTexture = withPicture && picture == drawingTexture;
    const std::vector<eng::Color32> snapshot = ownTexture ? picture->getPixels32() : std::vector<eng::Color32>{};
    if (drawingTexture) drawingTexture->destroy();
    if (withPicture) {
        texWidth = picture->width();
        texHeight = picture->height();
        pixels = canvas::makePixels(texWidth, texHeight);
        drawingTexture = eng::makeTexture(texWidth, texHeight);
        if (ownTexture) {
            drawingTexture->setPixels32(snapshot);
            // ReadClearingImage looks up the picture on the material, which still points to the
            // texture destroyed above. Putting the new one there first makes it read the restored
            // snapshot.
            if (myRenderer && myRenderer->material) myRenderer->material->setTexture(targetTexture, drawingTexture);
        }
        // Must run before the material is given the canvas texture below, as it takes the source
        // picture from the material.
        ReadClearingImage();
    } else {
        // Also the fallback when a canvas that had a picture is given none:
        // then there is nothing to restore from.
        clearPixels.clear();
        drawingTexture = eng::makeTexture(texWidth, texHeight);
        pixels = canvas::makePixels(texWidth, texHeight);
    }
    drawingTexture->name = gameObject()->name + " canvas";
    // From here on the material shows the canvas, and restoring relies on the copy in clearPixels.
    if (myRenderer && myRenderer->material) myRenderer->material->setTexture(targetTexture, drawingTexture);
}

// Copies the picture into the canvas texture and reads that back as bytes, so clearPixels ends up
// in the canvas's own layout. If the material already shows the canvas texture, the copy is
// skipped and the canvas as last uploaded, wiped parts included, becomes the new clearing image.
void VoskelMasking::ReadClearingImage() {
    clearPixels = canvas::makePixels(texWidth, texHeight);
    eng::TexturePtr picture =
        myRenderer && myRenderer->material ? myRenderer->material->getTexture(targetTexture) : nullptr;
    // clearPixels has been replaced by now, so even this early exit drops the former clearing
    // image.
    if (!picture || !drawingTexture) return;
    if (!picture->isReadable) {
        runtime().log().error("The picture '" + picture->name + "' cannot be read on the CPU, the canvas starts empty",
                              gameObject());
    } else if (picture != drawingTexture) {
        if (!drawingTexture->setPixels32(picture->getPixels32()))
            runtime().log().error("The picture '" + picture->name + "' does not match the canvas size", gameObject());
    }
    drawingTexture->apply(false);
    const std::vector<uint8_t> read = bytesOf(drawingTexture->getPixels32());
    canvas::copyPixels(clearPixels, read);
}

// Uploads the whole buffer and lowers the flag, since nothing drawn so far is then left waiting.
void VoskelMasking::UpdateTexture() {
    textureNeedsUpdate = false;
    loadIntoTexture(pixels);
}

// Does nothing while there is no canvas texture, which is the case before set-up and after
// onDestroy.
void VoskelMasking::loadIntoTexture(const std::vector<uint8_t>& bytes) {
    if (!drawingTexture) return;
    drawingTexture->loadRawTextureData(bytes);
    drawingTexture->apply(false);
}

// Restores the picture if one was kept; otherwise fills the buffer with clearColor, opaque white.
// Both paths also upload the result.
void VoskelMasking::ClearImage(bool) {
    if (usingClearingImage && !clearPixels.empty()) {
        ClearImageWithImage();
        return;
    }
    canvas::fillPixels(pixels, {clearColor.r, clearColor.g, clearColor.b, clearColor.a});
    UpdateTexture();
}

void VoskelMasking::ClearImageWithImage() {
    if (clearPixels.empty()) return;
    // Copied rather than moved, because clearPixels must survive for later clears and for the
    // restoring tools.
    canvas::copyPixels(pixels, clearPixels);
    loadIntoTexture(clearPixels);
}

// A pixel of (200, 120, 40, 255) becomes (200, 120, 40, 0). clearPixels is left alone, so the
// picture can still be brought back.
void VoskelMasking::ClearImageWithAlphaZero() {
    std::vector<uint8_t> fresh = pixels;
    canvas::clearAlpha(fresh);
    canvas::copyPixels(pixels, fresh);
    loadIntoTexture(fresh);
}

// Takes a snapshot of the selected brush and its placement on the canvas. Changing selectedBrush,
// the brush image or the canvas size has no effect on stamps until this runs again.
void VoskelMasking::ReadCurrentCustomBrush() {
    const int count = static_cast<int>(customBrushes.size());
    eng::TexturePtr brush = selectedBrush >= 0 && selectedBrush < count ? customBrushes[selectedBrush] : nullptr;
    if (!brush || brush->destroyed() || !brush->isReadable) {
        // The empty list is tested first, so the range in the second message always has a valid
        // upper end.
        const std::string why = count == 0 ? "customBrushes is empty"
                                : selectedBrush < 0 || selectedBrush >= count
                                    ? "selectedBrush " + std::to_string(selectedBrush) +
                                          " is outside customBrushes (0.." + std::to_string(count - 1) + ")"
                                    : "the brush image " + std::to_string(selectedBrush) + " cannot be read";
        runtime().log().error(why + ", the brush image draws nothing", gameObject());
        // Emptying the bytes and sizes makes DrawCustomBrush hand over a blank brush view instead
        // of the previous image.
        customBrushBytes.clear();
        customBrushWidth = customBrushHeight = customBrushWidthHalf = 0;
        return;
    }
    customBrushWidth = brush->width();
    customBrushHeight = brush->height();
    customBrushBytes = bytesOf(brush->getPixels32());
    const canvas::BrushImageView v = canvas::brushPlacement(customBrushWidth, customBrushHeight, texWidth, texHeight);
    customBrushWidthHalf = v.widthHalf;
    texWidthMinusCustomBrushWidth = v.texWidthMinusWidth;
    texHeightMinusCustomBrushHeight = v.texHeightMinusHeight;
}

// Dividing by resolutionScaler undoes the scaling of the canvas: 1024 by 768 with a scaler of 2
// gives 512 by 384, with 0.5 it gives 2048 by 1536. Fractions are cut off. The pixels come from
// the buffer, so strokes not yet uploaded are included.
eng::TexturePtr VoskelMasking::GetCanvasAsTexture() {
    const int w = static_cast<int>(static_cast<float>(texWidth) / resolutionScaler);
    const int h = static_cast<int>(static_cast<float>(texHeight) / resolutionScaler);
    auto tex = eng::makeTexture(w, h);
    if (w == texWidth && h == texHeight) {
        tex->loadRawTextureData(pixels);
    } else if (w > 0 && h > 0 && texWidth > 0 && texHeight > 0) {
        // The buffer does not fit a texture of the scaled size: resample it
        // (nearest pixel) rather than pour it into the wrong shape.
        std::vector<uint8_t> scaled(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            // The product is formed in 64 bits so that large sizes cannot overflow. As y stays
            // below h, the result stays below texHeight: with 768 rows shrunk to 384, row 383
            // reads row 766.
            const int sy = static_cast<int>(static_cast<long long>(y) * texHeight / h);
            for (int x = 0; x < w; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * texWidth / w);
                const std::size_t s = canvas::pixelIndex(sx, sy, texWidth), d = canvas::pixelIndex(x, y, w);
                for (int c = 0; c < 4; ++c) scaled[d + c] = pixels[s + c];
            }
        }
        tex->loadRawTextureData(scaled);
    }
    tex->apply(false);
    return tex;
}

eng::TexturePtr VoskelMasking::GetScreenshot() {
    auto* capture = runtime().service<eng::FrameCapture>();
    // Rendering first makes the read below see the scene as it is now, not as it was in the last
    // frame drawn.
    if (capture) capture->renderNow(runtime());
    auto* filter = gameObject()->getComponent<eng::MeshFilter>();
    if (!cam || !filter || !filter->mesh || filter->mesh->vertices.size() < 4) {
        runtime().log().error("GetScreenshot needs the main camera and a mesh of at least 4 vertices", gameObject());
        // Callers get a texture of 0 by 0 on failure, so they should check its size.
        return eng::makeTexture(0, 0, eng::TextureFormat::ARGB32);
    }
    const auto& v = filter->mesh->vertices;
    // The mesh's vertex order matters: vertex 0 gives the left and bottom edges, vertex 2 the
    // right and top, vertex 3 the bottom again for the height. Screen points (100, 50), (500, 350)
    // and (500, 50) give a block of 400 by 300 starting at (100, 50).
    const eng::Vec2 p0 = cam->worldToScreen(v[0]), p2 = cam->worldToScreen(v[2]), p3 = cam->worldToScreen(v[3]);
    const int w = static_cast<int>(p2.x - p0.x), h = static_cast<int>(p2.y - p3.y);
    auto tex = eng::makeTexture(w, h, eng::TextureFormat::ARGB32);
    if (capture && w > 0 && h > 0) {
        const std::vector<uint8_t> rgba = capture->readScreen(static_cast<int>(p0.x), static_cast<int>(p0.y), w, h);
        // The block write expects w * h * 4 bytes, so a readback of another length is dropped.
        if (rgba.size() == static_cast<std::size_t>(w) * h * 4) tex->writeRgbaBlock(rgba.data(), w, h, 0, 0);
    } else if (!capture) {
        runtime().log().warning("No frame capture installed, the screenshot is blank", gameObject());
    }
    tex->apply(false);
    return tex;
}

// The material is set first because set-up looks for the picture there. Set-up copies the picture
// into a canvas texture of its own, so painting does not alter newTexture. Passing null after a
// picture was in use logs an error and leaves a white canvas.
void VoskelMasking::SetCanvasImage(eng::TexturePtr newTexture) {
    if (myRenderer && myRenderer->material) myRenderer->material->setTexture(targetTexture, std::move(newTexture));
    InitializeEverything();
}

// With the buffer emptied, viewOf returns a blank view for a canvas that had a size, so a late
// draw call has no pixels to write.
void VoskelMasking::onDestroy() {
    if (drawingTexture) drawingTexture->destroy();
    drawingTexture.reset();
    lockMaskPixels.clear();
    clearPixels.clear();
    pixels.clear();
}

void VoskelMasking::placeMarker(eng::GameObject* marker, eng::Vec3 at) {
    if (marker) marker->setPosition(at);
}

void VoskelMasking::UpdateLineModePreviewObjects() {
    const eng::Color c{paintColor.r / 255.0f, paintColor.g / 255.0f, paintColor.b / 255.0f, paintColor.a / 255.0f};
    if (lineRenderer) {
        lineRenderer->startColor = lineRenderer->endColor = c;
        lineRenderer->startWidth = lineRenderer->endWidth = 2.0f * static_cast<float>(brushSize) / resolutionScaler;
    }
    const float scale = static_cast<float>(brushSize) * 0.8f / resolutionScaler;
    for (eng::GameObject* marker : {previewLineCircleEnd, previewLineCircleStart}) {
        if (!marker) continue;
        if (auto* sprite = marker->getComponent<eng::SpriteRenderer>()) sprite->color = c;
        marker->localScale = {scale, scale, scale};
    }
}

// An index out of range, or any index before set-up has filled the list, yields a default Vec2
// instead of reading past the end.
eng::Vec2 VoskelMasking::fingerPosition(int finger) const {
    return finger >= 0 && finger < static_cast<int>(pixelUVs.size()) ? pixelUVs[static_cast<std::size_t>(finger)]
                                                                     : eng::Vec2{};
}
