#pragma once
#include "canvas/CanvasEvent.hpp"
#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/MeshCollider.hpp"
#include "engine/Texture.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Camera;
class EventSystem;
class LineRenderer;
class MeshRenderer;
struct SceneTemplate;
} // namespace eng

// Values 2, 3 and 5 are kept for scenes that name them; they draw nothing.
enum class DrawMode : int32_t { Default = 0, CustomBrush = 1, FloodFill = 2, Pattern = 3, ShapeLines = 4, Eraser = 5 };

// A scrub canvas on a flat mesh: the picture of the material's "_MainTex"
// becomes an RGBA buffer that touches or the mouse wipe to transparent (paint
// alpha 0) or restore (paint alpha 255). The buffer is drawn in memory and
// uploaded whole; the object's material then shows the canvas texture.
class VoskelMasking : public eng::Component {
public:
    static constexpr float BASE_WIDTH = 800.0f;
    static constexpr float BASE_HEIGHT = 480.0f;
    static constexpr int kFingers = 20;

    using AreaWasPainted =
        canvas::Event<int /*fullArea*/, int /*filledArea*/, float /*percentageFilled*/, eng::Vec3 /*point*/>;
    using onAlphaChange = canvas::Event<float /*precentage*/>;

    // Mouse or Touch
    bool enableTouch = false;
    bool stopTouch = false;
    bool isInitialAlphaZero = false;
    int paintLayerMask = 1;
    // Brush Settings
    bool isFollowObject = false;
    eng::GameObject* objectToFollow = nullptr;
    bool connectBrushStokes = true;
    eng::Color32 paintColor{0, 0, 0, 0};
    int brushSize = 24;
    bool realTimeTexUpdate = true;
    float textureUpdateSpeed = 0.1f;
    float brushAlphaStrength = 0.01f;
    // Options
    DrawMode drawMode = DrawMode::Default;
    bool useLockArea = false;
    bool useMaskLayerOnly = false;
    bool useThreshold = false;
    bool getAreaSize = false;
    eng::Vec2 canvasSizeAdjust{0, 0};
    // Custom Brushes
    std::vector<eng::TexturePtr> customBrushes;
    int selectedBrush = 0;
    // Line Drawing
    const eng::SceneTemplate* previewLineCircle = nullptr;
    bool snapLinesToGrid = false;
    int gridResolution = 128;
    // Overrides
    float resolutionScaler = 1;
    bool overrideResolution = false;
    int overrideWidth = 1024;
    int overrideHeight = 768;

    bool textureNeedsUpdate = false;
    // Transparent pixels minus all others at the latest count.
    int alphaPixelCount = 0;

    AreaWasPainted AreaPaintedEvent;
    onAlphaChange OnPrecentageAlphaChange;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Set-up: sizes the canvas (from the picture, or the screen and overrides),
    // makes its buffer and texture and clears it. Runs at start; safe to run again.
    void InitializeEverything();
    // A copy of the buffer, at the size divided by resolutionScaler.
    eng::TexturePtr GetCanvasAsTexture();
    // The screen pixels under the canvas mesh, rendered now; blank without a frame capture.
    eng::TexturePtr GetScreenshot();
    // Puts newTexture on the material as the picture and sets the canvas up again from it.
    void SetCanvasImage(eng::TexturePtr newTexture);
    // Copies the material's picture into the clearing image.
    void ReadClearingImage();
    // Back to the clearing image, or all white without one. The flag is unused.
    void ClearImage(bool updateUndoBuffer);
    void ClearImage() { ClearImage(false); }
    void ClearImageWithImage();     // the buffer becomes the clearing image
    void ClearImageWithAlphaZero(); // colours stay, every alpha becomes 0
    // Reads customBrushes[selectedBrush] for the brush-image mode; a bad one is logged and draws nothing.
    void ReadCurrentCustomBrush();

    // Drawing, in canvas pixels (layout in CanvasPixels.hpp), with the current brush and paint colour.
    void DrawCircle(int x, int y);                             // one round stamp at (x, y)
    void DrawLine(int startX, int startY, int endX, int endY); // round stamps along the line
    void DrawLine(eng::Vec2 start, eng::Vec2 end);
    void EraseWithImage(int x, int y); // the clearing image back under a round stamp
    void DrawPoint(int x, int y);      // one pixel
    void DrawPoint(int pixel);         // one pixel, by the byte index of its first byte

    // Line mode: the first call marks the start at pixel (x, y), later ones move the end.
    void DrawShapeLinePreview(int x, int y);
    // Offset in world units of pixel (x, y) from the canvas's centre.
    eng::Vec3 PixelToWorld(int x, int y) const;
    // Rounds a pixel coordinate onto the line grid.
    int SnapToGrid(int val) const;

    // Brush radius in pixels, clamped to 1..999.
    void SetBrushSize(int newSize);
    // Alpha 0 wipes, 255 restores; the colour also tints the line preview.
    void SetPaintColor(eng::Color32 newColor);
    void SetDrawModeBrush() { drawMode = DrawMode::Default; }
    void SetDrawModeShapes() { drawMode = DrawMode::CustomBrush; }
    void SetDrawModeFill() { drawMode = DrawMode::FloodFill; }
    void SetDrawModePattern() { drawMode = DrawMode::Pattern; }
    void SetDrawModeLine() { drawMode = DrawMode::ShapeLines; }
    void SetDrawModeEraser() { drawMode = DrawMode::Eraser; }

    // Read-only views for the scene's other code and for tests.
    int width() const { return texWidth; }
    int height() const { return texHeight; }
    const std::vector<uint8_t>& pixelBuffer() const { return pixels; }
    const std::vector<uint8_t>& clearingImage() const { return clearPixels; }
    const std::vector<uint8_t>& lockMask() const { return lockMaskPixels; }
    std::vector<uint8_t>& lockMask() { return lockMaskPixels; }
    const eng::TexturePtr& canvasTexture() const { return drawingTexture; }
    bool hasClearingImage() const { return !clearPixels.empty(); }
    int gridCellSize() const { return gridSize; }
    int coverageCountdown() const { return checkAlphaValue; }
    struct Derived {
        int x1, xSize, x4, div4;
    };
    Derived derivedBrush() const { return {brushSizeX1, brushSizeXbrushSize, brushSizeX4, brushSizeDiv4}; }
    struct BrushRead {
        int width, height, widthHalf, texWidthMinus, texHeightMinus;
    };
    BrushRead brushRead() const {
        return {customBrushWidth, customBrushHeight, customBrushWidthHalf, texWidthMinusCustomBrushWidth,
                texHeightMinusCustomBrushHeight};
    }
    eng::GameObject* previewStart() const { return previewLineCircleStart; }
    eng::GameObject* previewEnd() const { return previewLineCircleEnd; }
    bool lineStarted() const { return haveStartedLine; }
    eng::Vec2 fingerPosition(int finger) const; // latest canvas pixel of finger 0..kFingers-1
    eng::Vec2 mousePosition() const { return pixelUV; }

private:
    const std::string targetTexture = "_MainTex";
    const eng::Color32 clearColor{255, 255, 255, 255};

    eng::Camera* cam = nullptr;
    eng::MeshRenderer* myRenderer = nullptr;
    eng::EventSystem* eventSystem = nullptr;
    eng::LineRenderer* lineRenderer = nullptr;
    eng::GameObject* previewLineCircleStart = nullptr;
    eng::GameObject* previewLineCircleEnd = nullptr;
    eng::TexturePtr drawingTexture;
    int texWidth = 0, texHeight = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> clearPixels; // empty: no clearing image
    bool usingClearingImage = false;
    std::vector<uint8_t> lockMaskPixels; // empty: none made
    // Set-up derives these from brushSize; until then they hold the values the
    // component has always started with (the area one is not 4b^2 yet).
    int brushSizeX1 = 48, brushSizeXbrushSize = 576, brushSizeX4 = 96, brushSizeDiv4 = 6;
    int gridSize = 10;
    std::vector<uint8_t> customBrushBytes;
    int customBrushWidth = 0, customBrushHeight = 0, customBrushWidthHalf = 0;
    int texWidthMinusCustomBrushWidth = 0, texHeightMinusCustomBrushHeight = 0;
    std::vector<eng::Vec2> pixelUVs, pixelUVOlds;
    int checkAlphaValue = 30;

    eng::RaycastHit hit;
    eng::Touch touch;
    int i = 0;
    eng::Vec2 pixelUV{0, 0}, pixelUVOld{0, 0};
    bool wasTouching = false;
    bool wentOutside = false;
    bool haveStartedLine = false;
    int firstClickX = 0, firstClickY = 0;
    double nextTextureUpdate = 0;

    void StartupValidation();
    void UpdateTexture();
    void UpdateLineModePreviewObjects();
    // True when it told listeners, who may have changed the canvas.
    bool CheckAlphaPrecentage();
    void DrawCustomBrush(int px, int py);
    void DrawLineWithBrush(eng::Vec2 start, eng::Vec2 end);
    void TouchPaint();
    void MousePaint();

    bool castRay(eng::Vec2 screen);
    eng::Vec2 hitCanvasPosition() const;
    void applyTool(eng::Vec2 at);
    void joinStroke(eng::Vec2& from, eng::Vec2 to);
    void hideLinePreview();
    void placeMarker(eng::GameObject* marker, eng::Vec3 at);
    void makeTextures(bool withPicture, const eng::TexturePtr& picture);
    void loadIntoTexture(const std::vector<uint8_t>& bytes);
};
