/*
 * Checks how a VoskelMasking canvas sets itself up, rebuilds, clears, copies and tears down. Tests
 * that need a scene create a CanvasRig, and its build applies the test's settings to the component
 * before set-up runs. Assertions then compare three stores of pixels: the CPU pixel buffer that
 * strokes change, the canvas texture that receives it on upload, and the clearing image that a
 * clear copies back. Which store holds a stroke at a given moment decides the order of calls in
 * several tests. Expected log lines are matched word for word.
 */
#include "CanvasRig.hpp"
#include "engine/FrameCapture.hpp"

#include <gtest/gtest.h>

using canvas_test::CanvasRig;
using canvas_test::solidPicture;
using eng::LogLevel;

namespace {
// Two tests share this text: one expects it after a default build, the other counts it to show
// that a second set-up logs it again.
const char* kConnectWarning =
    "Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders wrapping";
}

TEST(VoskelMaskingSetup, DefaultsOnABlankScreenSizedCanvas) {
    VoskelMasking fresh;
    EXPECT_EQ(fresh.brushSize, 24);
    EXPECT_EQ(fresh.paintLayerMask, 1);
    EXPECT_TRUE(fresh.connectBrushStokes);
    EXPECT_TRUE(fresh.realTimeTexUpdate);
    EXPECT_FLOAT_EQ(fresh.textureUpdateSpeed, 0.1f);
    EXPECT_FLOAT_EQ(fresh.brushAlphaStrength, 0.01f);
    EXPECT_EQ(fresh.gridResolution, 128);
    EXPECT_EQ(fresh.overrideWidth, 1024);
    EXPECT_EQ(fresh.overrideHeight, 768);
    EXPECT_EQ(fresh.coverageCountdown(), 30);
    // For the default brush size 24 these are 2*24, 24*24, 4*24 and 24/4. This is the state before
    // any set-up; x4 differs afterwards, as the brush of 40 in a later test gives 4*40*40 = 6400.
    EXPECT_EQ(fresh.derivedBrush().x1, 48);
    EXPECT_EQ(fresh.derivedBrush().xSize, 576);
    EXPECT_EQ(fresh.derivedBrush().x4, 96);
    EXPECT_EQ(fresh.derivedBrush().div4, 6);

    CanvasRig r;
    r.build();
    EXPECT_EQ(r.vm->width(), 1280);
    EXPECT_EQ(r.vm->height(), 720);
    EXPECT_FALSE(r.vm->hasClearingImage());
    // A blank canvas is opaque white: four bytes per pixel, each 255.
    EXPECT_EQ(r.vm->pixelBuffer(), std::vector<uint8_t>(1280u * 720u * 4u, 255));
    EXPECT_TRUE(r.logged(LogLevel::Warning, kConnectWarning));
    auto tex = r.vm->canvasTexture();
    EXPECT_EQ(r.canvasObject->getComponent<eng::MeshRenderer>()->material->getTexture("_MainTex"), tex);
    EXPECT_EQ(tex->filterMode, eng::FilterMode::Point);
    EXPECT_EQ(tex->wrapMode, eng::WrapMode::Clamp);
    EXPECT_EQ(tex->rawTextureData(), r.vm->pixelBuffer()) << "cleared and uploaded at set-up";
    // The cell size is the canvas width over gridResolution in whole numbers: 1280 / 128 = 10.
    EXPECT_EQ(r.vm->gridCellSize(), 10);
}

// Each row gives a screen, settings and an optional picture, with the size and grid cell they must
// lead to. A picture's size beats the overrides, and the overrides beat the screen.
TEST(VoskelMaskingSetup, SizesFromScreenOverridesAndPicture) {
    struct Case {
        const char* name;
        eng::Vec2 screen;
        std::function<void(VoskelMasking&)> configure;
        eng::TexturePtr picture;
        int w, h, grid;
        // Entries that must appear in the log. An empty list checks nothing, so such a row does
        // not prove that set-up stayed silent.
        std::vector<std::pair<LogLevel, std::string>> logs;
    };
    const std::string pictureWarning = "overrideResolution is not used, when canvas texture is assiged to material, "
                                       "we need to use the texture size";
    // Grid values are the width over 128, rounded down: 960 gives 7, 512 gives 4, 4096 gives 32,
    // and a width of 4 gives 0. The two oversized widths end differently: 9000 falls to the
    // minimum of 4 with a warning, while 5000 is clamped to 4096 with an error.
    const Case cases[] = {
        {"half scale", {1920, 1080}, [](VoskelMasking& v) { v.resolutionScaler = 0.5f; }, nullptr, 960, 540, 7, {}},
        {"picture wins",
         {1280, 720},
         [](VoskelMasking& v) { v.overrideResolution = true; },
         solidPicture(512, 256, {1, 2, 3, 255}),
         512,
         256,
         4,
         {{LogLevel::Warning, pictureWarning}}},
        {"width 9000",
         {1280, 720},
         [](VoskelMasking& v) { v.overrideResolution = true, v.overrideWidth = 9000; },
         nullptr,
         4,
         768,
         0,
         {{LogLevel::Warning, "Invalid overrideWidth:9000"}}},
        {"width 5000",
         {1280, 720},
         [](VoskelMasking& v) { v.overrideResolution = true, v.overrideWidth = 5000; },
         nullptr,
         4096,
         768,
         32,
         {{LogLevel::Error, "overrideWidth or overrideWidth is invalid - clamping to 4 or 4096"}}},
        {"height 0",
         {1280, 720},
         [](VoskelMasking& v) { v.overrideResolution = true, v.overrideHeight = 0; },
         nullptr,
         1024,
         4,
         8,
         {}},
        {"adjust",
         {1280, 960},
         [](VoskelMasking& v) {
             // Set-up scales the adjust before adding it. On this screen {10, 20} becomes {20,
             // 40}, hence 1280 + 20 = 1300 and 960 + 40 = 1000.
             v.canvasSizeAdjust = {10, 20};
         },
         nullptr,
         1300,
         1000,
         10,
         {}},
    };
    for (const Case& c : cases) {
        CanvasRig r(c.screen);
        r.build(c.configure, {c.picture});
        EXPECT_EQ(r.vm->width(), c.w) << c.name;
        EXPECT_EQ(r.vm->height(), c.h) << c.name;
        EXPECT_EQ(r.vm->gridCellSize(), c.grid) << c.name;
        // Searching backwards from position 0 is a starts-with test. It holds for the width 9000
        // warning, which is therefore also matched against "Canvas", and fails for the picture
        // warning.
        for (auto& [level, text] : c.logs)
            EXPECT_TRUE(
                r.logged(level, text, level == LogLevel::Warning && text.rfind("Invalid", 0) == 0 ? "Canvas" : ""))
                << c.name << ": " << text;
    }
}

TEST(VoskelMaskingSetup, RunsAgainScaleTheAdjustAndRebuild) {
    CanvasRig r({1280, 960});
    r.build([](VoskelMasking& v) { v.canvasSizeAdjust = {10, 20}, v.brushSize = 40; });
    // The scaled adjust is written back into the public field, so every further set-up starts from
    // the already scaled value: {10, 20}, then {20, 40}, then {40, 80}.
    EXPECT_EQ(r.vm->canvasSizeAdjust, (eng::Vec2{20, 40}));
    EXPECT_EQ(r.vm->derivedBrush().x1, 80);
    EXPECT_EQ(r.vm->derivedBrush().xSize, 1600);
    EXPECT_EQ(r.vm->derivedBrush().x4, 6400);
    EXPECT_EQ(r.vm->derivedBrush().div4, 10);
    auto first = r.vm->canvasTexture();
    r.vm->DrawCircle(50, 50);
    // DrawCircle changes only the pixel buffer. The flag and a frame bring the stroke into the
    // texture, which is what the second set-up reads; without them the hole at (50, 50) would not
    // be carried over.
    r.vm->textureNeedsUpdate = true;
    r.frame();
    r.vm->InitializeEverything();
    EXPECT_EQ(r.vm->canvasSizeAdjust, (eng::Vec2{40, 80}));
    // The material now holds the canvas texture, so the run takes it as the
    // picture: its size, and the canvas as last uploaded as clearing image.
    EXPECT_EQ(r.vm->width(), 1300);
    EXPECT_TRUE(r.vm->hasClearingImage());
    EXPECT_EQ(r.alphaAt(50, 50), 0);
    EXPECT_EQ(r.alphaAt(500, 500), 255);
    // The old texture is both the source of the second run and its casualty, so its size and
    // pixels have to be read before it is destroyed.
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(r.rt.log().count(kConnectWarning), 2u);
}

TEST(VoskelMaskingSetup, MissingPiecesAreReportedAndSetUpGoesOn) {
    CanvasRig r;
    // The two settings trigger a warning each: an empty layer mask, and getAreaSize without
    // useThreshold or useMaskLayerOnly. The rig options leave out the scene pieces behind the
    // errors expected below.
    r.build([](VoskelMasking& v) { v.paintLayerMask = 0, v.getAreaSize = true; },
            {nullptr, /*eventSystem*/ false, /*camera*/ false, /*collider*/ false, /*property*/ false});
    EXPECT_TRUE(r.logged(LogLevel::Error,
                         "GameObject EventSystem is missing from scene, will have problems with the UI", "Canvas"));
    EXPECT_TRUE(r.logged(LogLevel::Error,
                         "MainCamera not founded, you must have 1 camera active & tagged as MainCamera", "Canvas"));
    EXPECT_TRUE(r.logged(LogLevel::Error, "Fatal error: Current shader doesn't have a property: '_MainTex'", "Canvas"));
    EXPECT_TRUE(r.logged(LogLevel::Warning,
                         "getAreaSize is enabled, but both useThreshold or useMaskLayerOnly are not enabled, "
                         "getAreaSize might not work",
                         "Canvas"));
    EXPECT_TRUE(r.logged(LogLevel::Warning,
                         "paintLayerMask is set to 'nothing', assign same layer where the drawing canvas is",
                         "Canvas"));
    EXPECT_TRUE(r.logged(LogLevel::Error, "MeshCollider is missing, won't be able to raycast to canvas object"));
    EXPECT_EQ(r.vm->width(), 1280) << "set-up still made a canvas";
    // Input without camera or event system paints nothing and does not crash.
    r.rt.input().mouseDown({640, 360});
    r.frame();
    // Painting with the default settings makes pixels transparent, so a count of zero shows that
    // the press left no mark.
    EXPECT_EQ(r.transparentCount(), 0u);
}

TEST(VoskelMaskingSetup, PictureCanvasClearsBackToThePicture) {
    auto picture = eng::makeTexture(64, 32);
    std::vector<eng::Color32> colors(64 * 32);
    // Neighbouring pixels differ, and alpha stays within 100 to 199. A pixel wrongly cleared to
    // alpha 0 or 255 therefore cannot pass for the picture's own.
    for (std::size_t k = 0; k < colors.size(); ++k)
        colors[k] = {uint8_t(k), uint8_t(k >> 3), 7, uint8_t(100 + k % 100)};
    picture->setPixels32(colors);
    CanvasRig r;
    r.build({}, {picture});
    ASSERT_TRUE(r.vm->hasClearingImage());
    const std::vector<uint8_t> original = r.vm->clearingImage();
    EXPECT_EQ(r.vm->pixelBuffer(), original);
    // Pixel 65 is column 1 of row 1 in a picture 64 wide. Its red is 65 and its alpha 100 + 65 =
    // 165, which pins down both row order and channel order.
    EXPECT_EQ(original[4 * 65 + 0], uint8_t(65));
    EXPECT_EQ(original[4 * 65 + 3], uint8_t(165));

    r.vm->paintColor = {9, 9, 9, 0};
    r.vm->DrawCircle(10, 10);
    r.vm->DrawPoint(40, 20);
    r.vm->ClearImage();
    EXPECT_EQ(r.vm->pixelBuffer(), original);
    // No frame runs between the clear and this check, so ClearImage has to upload by itself.
    EXPECT_EQ(r.vm->canvasTexture()->rawTextureData(), original);

    r.vm->ClearImageWithAlphaZero();
    // Only every fourth byte, the alpha, goes to 0; the colours stay the picture's. ASSERT stops
    // at the first wrong byte instead of reporting up to 8192 of them.
    for (std::size_t k = 0; k < original.size(); ++k) ASSERT_EQ(r.vm->pixelBuffer()[k], k % 4 == 3 ? 0 : original[k]);

    // Read again after set-up, the clearing image becomes the canvas as last uploaded.
    r.vm->ReadClearingImage();
    // This also needs ClearImageWithAlphaZero to have uploaded, since the clearing image is read
    // from the texture. From here on the original picture is no longer what a clear returns to.
    EXPECT_EQ(r.vm->clearingImage(), r.vm->pixelBuffer());
}

TEST(VoskelMaskingSetup, AlphaZeroOnABlankCanvasIsTransparentWhite) {
    CanvasRig r;
    r.build([](VoskelMasking& v) {
        v.isInitialAlphaZero = true, v.overrideResolution = true, v.overrideWidth = 8, v.overrideHeight = 4;
    });
    for (std::size_t k = 0; k < r.vm->pixelBuffer().size(); ++k)
        EXPECT_EQ(r.vm->pixelBuffer()[k], k % 4 == 3 ? 0 : 255);
}

TEST(VoskelMaskingSetup, SetCanvasImageTakesThePicturesSize) {
    CanvasRig r;
    r.build([](VoskelMasking& v) { v.overrideResolution = true; });
    ASSERT_EQ(r.vm->width(), 1024);
    auto old = r.vm->canvasTexture();
    r.vm->SetCanvasImage(solidPicture(256, 256, {0, 200, 0, 255}));
    EXPECT_EQ(r.vm->width(), 256);
    EXPECT_EQ(r.vm->height(), 256);
    EXPECT_TRUE(old->destroyed());
    EXPECT_EQ(r.vm->canvasTexture()->getPixel(100, 100), (eng::Color32{0, 200, 0, 255}));

    // Once a picture was used, a call without one keeps a blank canvas and says why.
    r.vm->SetCanvasImage(nullptr);
    // Without a picture the size comes from the overrides again, and the earlier picture must not
    // linger as clearing image.
    EXPECT_FALSE(r.vm->hasClearingImage());
    EXPECT_EQ(r.vm->width(), 1024);
    r.vm->paintColor = {0, 0, 0, 255};
    r.vm->DrawCircle(10, 10); // restoring with nothing to restore from
    r.vm->EraseWithImage(10, 10);
    EXPECT_EQ(r.transparentCount(), 0u);
}

TEST(VoskelMaskingSetup, CanvasAsTextureIncludesUnuploadedStrokes) {
    CanvasRig r;
    r.build();
    const uint64_t before = r.uploads();
    r.vm->DrawCircle(100, 100);
    auto copy = r.vm->GetCanvasAsTexture();
    // The copy has to be taken from the pixel buffer without uploading the canvas as a side
    // effect.
    EXPECT_EQ(r.uploads(), before);
    EXPECT_EQ(copy->width(), 1280);
    EXPECT_EQ(copy->getPixel(100, 100).a, 0);
    EXPECT_EQ(copy->getPixel(300, 300).a, 255);

    // A scaled canvas does not fit a texture of the scaled-back size; it is
    // resampled instead of overrunning.
    CanvasRig half;
    half.build([](VoskelMasking& v) { v.resolutionScaler = 0.5f; });
    ASSERT_EQ(half.vm->width(), 640);
    half.vm->DrawCircle(100, 100);
    auto big = half.vm->GetCanvasAsTexture();
    EXPECT_EQ(big->width(), 1280);
    EXPECT_EQ(big->height(), 720);
    // The canvas is 640 wide and the copy 1280, so coordinates double: the circle at (100, 100)
    // shows up at (200, 200), while (1000, 600) comes from the untouched (500, 300).
    EXPECT_EQ(big->getPixel(200, 200).a, 0);
    EXPECT_EQ(big->getPixel(1000, 600).a, 255);
}

TEST(VoskelMaskingSetup, BrushImagesAreReadOrReported) {
    CanvasRig r;
    r.build([](VoskelMasking& v) {
        v.overrideResolution = true;
        v.drawMode = DrawMode::CustomBrush;
        v.customBrushes = {solidPicture(63, 40, {0, 0, 0, 255})};
    });
    const auto b = r.vm->brushRead();
    // Whole-number half of 63. The next two values are canvas size less brush size: 1024 - 63 =
    // 961 and 768 - 40 = 728.
    EXPECT_EQ(b.widthHalf, 31);
    EXPECT_EQ(b.texWidthMinus, 961);
    EXPECT_EQ(b.texHeightMinus, 728);

    r.vm->customBrushes.clear();
    r.vm->ReadCurrentCustomBrush();
    EXPECT_TRUE(r.logged(LogLevel::Error, "customBrushes is empty, the brush image draws nothing", "Canvas"));
    r.vm->customBrushes = {solidPicture(4, 4, {0, 0, 0, 255})};
    r.vm->selectedBrush = 3;
    r.vm->ReadCurrentCustomBrush();
    EXPECT_TRUE(r.logged(LogLevel::Error,
                         "selectedBrush 3 is outside customBrushes (0..0), the brush image draws nothing", "Canvas"));
    const auto before = r.vm->pixelBuffer();
    r.vm->DrawLine(10, 10, 50, 50); // no brush: circle stamps still work
    r.vm->SetDrawModeShapes();
    // The half offsets aim at the middle of pixel (500, 400), so a small rounding error in the
    // screen conversion cannot move the press to a neighbour.
    r.rt.input().mouseDown(r.screenAt(500.5f, 400.5f));
    r.frame();
    EXPECT_EQ(r.alphaAt(500, 400), 255) << "brush-image stamps draw nothing without a brush";
}

TEST(VoskelMaskingSetup, TeardownDestroysTheCanvasTexture) {
    CanvasRig r;
    r.build();
    auto tex = r.vm->canvasTexture();
    r.rt.destroy(r.canvasObject);
    // The check waits for a frame, so the test does not demand that destruction happens at once.
    r.frame();
    EXPECT_TRUE(tex->destroyed());
}

namespace {
// A frame of known pixels: each reads back its own screen column and row.
struct FakeCapture : eng::FrameCapture {
    int renders = 0;
    int x = 0, y = 0;
    void renderNow(eng::Runtime&) override { ++renders; }
    std::vector<uint8_t> readScreen(int rx, int ry, int w, int h) override {
        x = rx, y = ry;
        std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 4);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                uint8_t* p = &out[(static_cast<std::size_t>(r) * w + c) * 4];
                // Red and green keep only the low byte of the screen position: column 303 reads
                // back as 303 - 256 = 47. Blue and alpha are fixed and different, so swapped
                // channels show.
                p[0] = static_cast<uint8_t>(rx + c), p[1] = static_cast<uint8_t>(ry + r), p[2] = 7, p[3] = 9;
            }
        return out;
    }
};
} // namespace

TEST(VoskelMaskingSetup, ScreenshotOfTheCanvasRectangle) {
    CanvasRig r;
    auto capture = std::make_shared<FakeCapture>();
    r.rt.setService<eng::FrameCapture>(capture);
    r.build();
    const auto& v = r.canvasObject->getComponent<eng::MeshFilter>()->mesh->vertices;
    // Vertex 0 gives the rectangle's origin, vertex 2 against 0 its width, and vertex 2 against 3
    // its height.
    const eng::Vec2 p0 = r.cam->worldToScreen(v[0]), p2 = r.cam->worldToScreen(v[2]), p3 = r.cam->worldToScreen(v[3]);
    auto shot = r.vm->GetScreenshot();
    EXPECT_EQ(capture->renders, 1);
    EXPECT_EQ(shot->format(), eng::TextureFormat::ARGB32);
    // Subtract first, then truncate: edges at 100.6 and 200.4 give 99, whereas truncating each
    // edge first would give 100.
    EXPECT_EQ(shot->width(), static_cast<int>(p2.x - p0.x));
    EXPECT_EQ(shot->height(), static_cast<int>(p2.y - p3.y));
    EXPECT_EQ(capture->x, static_cast<int>(p0.x));
    EXPECT_EQ(capture->y, static_cast<int>(p0.y));
    // Stored alpha first; read back as colours it is the screen's own pixel.
    EXPECT_EQ(shot->rawTextureData()[0], 9);
    // The expected colour is worked out from the origin the fake was asked for, so an offset, a
    // flipped row or a wrong channel order would fail here.
    EXPECT_EQ(shot->getPixel(3, 2),
              (eng::Color32{static_cast<uint8_t>(capture->x + 3), static_cast<uint8_t>(capture->y + 2), 7, 9}));
    EXPECT_NE(shot, r.vm->canvasTexture());
}
