/*
 * Drives the whole canvas component through the rig, from pointer input to changed pixels, texture
 * uploads and coverage events. Many tests build the expected buffer from the low-level stamp and
 * stroke functions, so the component is checked on where and when it draws, not on the shape of a
 * disc. Texture versions are compared with a value read earlier, since set-up may upload too.
 * Input is queued first and takes effect on the next frame().
 */
#include "CanvasRig.hpp"
#include "canvas/CanvasCircle.hpp"
#include "canvas/CanvasCoverage.hpp"
#include "canvas/CanvasLineTool.hpp"
#include "canvas/CanvasPoint.hpp"
#include "canvas/CanvasStroke.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Ui.hpp"

#include <gtest/gtest.h>

#include <limits>

using canvas_test::CanvasRig;
using canvas_test::solidPicture;

namespace {

// The buffer a blank canvas of this size would have after DrawLine alone.
std::vector<uint8_t> afterLine(int w, int h, int brush, int x0, int y0, int x1, int y1) {
    // Every byte is 255, like an untouched blank canvas. The stamps write alpha 0 and never
    // restore, so no picture is needed.
    std::vector<uint8_t> b(static_cast<std::size_t>(w) * h * 4, 255);
    const auto size = canvas::BrushSize::of(brush);
    canvas::stepStroke(x0, y0, x1, y1, size.div4, [&](int x, int y) {
        canvas::stampCircle({b.data(), nullptr, w, h}, x, y, size, 0);
    });
    return b;
}

// 400 x 225 has the same shape as the 8 x 4.5 quad, so canvas pixels are square and a disc is
// round on screen too.
void small(VoskelMasking& v) {
    v.overrideResolution = true;
    v.overrideWidth = 400;
    v.overrideHeight = 225;
}

} // namespace

TEST(VoskelMaskingInput, MouseWipesADiscAndUploads) {
    CanvasRig r;
    r.build(small);
    const uint64_t before = r.uploads();
    r.rt.input().mouseDown(r.screenAt(200.5f, 100.5f));
    r.frame();
    EXPECT_EQ(r.alphaAt(200, 100), 0);
    EXPECT_EQ(r.alphaAt(200 + 23, 100), 0);
    // A brush of 24 ends at offset 23 on the right, so this is the first untouched column.
    EXPECT_EQ(r.alphaAt(200 + 24, 100), 255);
    EXPECT_EQ(r.transparentCount(), 1791u);
    EXPECT_EQ(r.uploads(), before + 1);
    EXPECT_EQ(r.vm->canvasTexture()->rawTextureData(), r.vm->pixelBuffer());
}

// Both runs press, leave the canvas and come back. Touch keeps the last point it hit and draws
// across the gap, while the mouse starts afresh. Column 200 is well over a brush radius from both
// ends, so only a join can clear it.
TEST(VoskelMaskingInput, TouchJoinsAcrossAGapAndTheMouseDoesNot) {
    for (bool touch : {true, false}) {
        CanvasRig r;
        r.build([&](VoskelMasking& v) { small(v), v.enableTouch = touch; });
        auto& in = r.rt.input();
        const eng::Vec2 a = r.screenAt(60.5f, 100.5f), b = r.screenAt(340.5f, 100.5f);
        if (touch) {
            in.touchDown(0, a), r.frame();
            in.touchMove(0, r.offCanvas()), r.frame();
            in.touchMove(0, b), r.frame();
            in.touchUp(0, b), r.frame();
        } else {
            in.mouseDown(a), r.frame();
            in.mouseMove(r.offCanvas()), r.frame();
            in.mouseMove(b), r.frame();
            in.mouseUp(b), r.frame();
        }
        EXPECT_EQ(r.alphaAt(60, 100), 0);
        EXPECT_EQ(r.alphaAt(340, 100), 0);
        EXPECT_EQ(r.alphaAt(200, 100), touch ? 0 : 255) << (touch ? "touch" : "mouse");
    }
}

TEST(VoskelMaskingInput, DragJoinsConsecutivePositions) {
    CanvasRig r;
    r.build(small);
    auto& in = r.rt.input();
    in.mouseDown(r.screenAt(100.5f, 100.5f)), r.frame();
    in.mouseMove(r.screenAt(300.5f, 100.5f)), r.frame();
    // Press stamp, move stamp and the stepped join between the two.
    std::vector<uint8_t> expected = afterLine(400, 225, 24, 100, 100, 300, 100);
    canvas::stampCircle({expected.data(), nullptr, 400, 225}, 100, 100, canvas::BrushSize::of(24), 0);
    canvas::stampCircle({expected.data(), nullptr, 400, 225}, 300, 100, canvas::BrushSize::of(24), 0);
    EXPECT_EQ(r.vm->pixelBuffer(), expected);
    // A new press is not joined to the end of the last stroke.
    in.mouseUp(r.screenAt(300.5f, 100.5f)), r.frame();
    in.mouseDown(r.screenAt(300.5f, 200.5f)), r.frame();
    // Row 150 is 50 away from both strokes, out of reach of a radius of 24.
    EXPECT_EQ(r.alphaAt(300, 150), 255);
}

TEST(VoskelMaskingInput, UploadCadenceWithRealTimeUpdatesOff) {
    CanvasRig r;
    r.build([](VoskelMasking& v) { small(v), v.realTimeTexUpdate = false; });
    auto& in = r.rt.input();
    std::vector<int> uploadFrames;
    uint64_t last = r.uploads();
    for (int f = 1; f <= 45; ++f) {
        if (f == 1) in.mouseDown(r.screenAt(20.5f, 100.5f));
        else if (f <= 30) in.mouseMove(r.screenAt(20.5f + 12 * f, 100.5f));
        else if (f == 31) in.mouseUp(r.screenAt(380.5f, 100.5f));
        r.frame();
        if (r.uploads() != last) uploadFrames.push_back(f), last = r.uploads();
    }
    ASSERT_FALSE(uploadFrames.empty());
    EXPECT_EQ(uploadFrames.front(), 1) << "the first change uploads at once";
    for (std::size_t k = 1; k < uploadFrames.size(); ++k) {
        // At 60 frames a second, 6 or 7 frames are about a tenth of a second.
        EXPECT_GE(uploadFrames[k] - uploadFrames[k - 1], 6);
        EXPECT_LE(uploadFrames[k] - uploadFrames[k - 1], 7);
    }
    EXPECT_GT(uploadFrames.back(), 30) << "the last changes go up after the interval, with nothing drawn";
    EXPECT_EQ(r.vm->canvasTexture()->rawTextureData(), r.vm->pixelBuffer());
    EXPECT_FALSE(r.vm->textureNeedsUpdate);
}

// Drawing a point changes the buffer but does not raise the update flag. stopTouch holds back a
// raised flag without dropping it, so the upload comes on the first frame after the stop ends.
TEST(VoskelMaskingInput, StopTouchHoldsUploadsAndPointsWaitForTheFlag) {
    CanvasRig r;
    r.build(small);
    const uint64_t before = r.uploads();
    r.vm->DrawPoint(5, 5);
    r.frame(), r.frame();
    EXPECT_EQ(r.uploads(), before) << "DrawPoint alone is not uploaded";
    r.vm->stopTouch = true;
    r.vm->textureNeedsUpdate = true;
    r.frame();
    EXPECT_EQ(r.uploads(), before);
    r.vm->stopTouch = false;
    r.frame();
    EXPECT_EQ(r.uploads(), before + 1);
}

// A press in these modes changes no alpha on a canvas without a picture, yet it still counts as a
// change and causes one upload.
TEST(VoskelMaskingInput, ModesThatDrawNothingStillUpload) {
    for (DrawMode m : {DrawMode::FloodFill, DrawMode::Pattern, DrawMode::Eraser}) {
        CanvasRig r;
        r.build([&](VoskelMasking& v) { small(v), v.drawMode = m; });
        const uint64_t before = r.uploads();
        r.rt.input().mouseDown(r.screenAt(200.5f, 100.5f)), r.frame();
        EXPECT_EQ(r.transparentCount(), 0u);
        EXPECT_EQ(r.uploads(), before + 1);
    }
}

TEST(VoskelMaskingInput, UiGuardsStopPainting) {
    CanvasRig r;
    r.build([](VoskelMasking& v) { small(v), v.enableTouch = true; });
    eng::GameObject* ui = r.add("Ui");
    ui->addComponent<eng::Canvas>();
    eng::GameObject* panel = r.add("Panel");
    panel->setParent(ui);
    panel->localPosition = {0, 0, 0};
    panel->addComponent<eng::RectTransform>()->sizeDelta = {300, 300};
    panel->addComponent<eng::Image>();
    // The UI objects were added after build(), so their own start-up still has to run.
    r.rt.startPending();
    auto& in = r.rt.input();

    const eng::Vec2 centre = r.screenAt(200.5f, 112.5f);
    in.touchDown(0, centre), r.frame();
    EXPECT_EQ(r.transparentCount(), 0u) << "a finger over the UI paints nothing";
    in.touchUp(0, centre), r.frame(), r.frame();

    // This point lies clear of the panel, so only the selection can stop the painting here. The
    // last press repeats it with nothing selected and does paint.
    const eng::Vec2 edge = r.screenAt(10.5f, 112.5f);
    r.rt.ui().setSelected(panel);
    in.touchDown(1, edge), r.frame();
    EXPECT_EQ(r.transparentCount(), 0u) << "nothing paints while a UI element is selected";
    in.touchUp(1, edge), r.frame(), r.frame();

    r.rt.ui().setSelected(nullptr);
    in.touchDown(1, edge), r.frame();
    EXPECT_EQ(r.alphaAt(10, 112), 0);
}

TEST(VoskelMaskingInput, FingerIdsBeyondTheTableDoNotPaint) {
    CanvasRig r;
    r.build([](VoskelMasking& v) { small(v), v.enableTouch = true; });
    auto& in = r.rt.input();
    in.touchDown(25, r.screenAt(100.5f, 100.5f)), r.frame();
    in.touchMove(25, r.screenAt(150.5f, 100.5f)), r.frame();
    EXPECT_EQ(r.transparentCount(), 0u);
    in.touchUp(25, r.screenAt(150.5f, 100.5f)), r.frame(), r.frame();
    // Finger 19 still has a place of its own and paints, while 25 above must be ignored rather
    // than used as an index.
    in.touchDown(19, r.screenAt(100.5f, 100.5f)), r.frame();
    EXPECT_EQ(r.alphaAt(100, 100), 0);
}

TEST(VoskelMaskingInput, TwoFingersDrawTwoStrokes) {
    CanvasRig r;
    r.build([](VoskelMasking& v) { small(v), v.enableTouch = true; });
    auto& in = r.rt.input();
    in.touchDown(0, r.screenAt(50.5f, 50.5f));
    in.touchDown(1, r.screenAt(50.5f, 180.5f));
    r.frame();
    in.touchMove(0, r.screenAt(350.5f, 50.5f));
    in.touchMove(1, r.screenAt(350.5f, 180.5f));
    r.frame();
    EXPECT_EQ(r.alphaAt(200, 50), 0);
    EXPECT_EQ(r.alphaAt(200, 180), 0);
    // Row 115 is 65 away from each stroke, so it would only be cleared if one finger's last point
    // were used for the other.
    EXPECT_EQ(r.alphaAt(200, 115), 255) << "the fingers are not joined to each other";
}

TEST(VoskelMaskingInput, FollowedObjectScrubsWhileTheButtonIsHeld) {
    CanvasRig r;
    // Made before build() so that the configure callback can hand it to the canvas.
    eng::GameObject* sponge = r.add("Sponge");
    r.build([&](VoskelMasking& v) { small(v), v.isFollowObject = true, v.objectToFollow = sponge; });
    // The inverse of the canvas mapping: pixel (300.5, 150.5) lies at world (2.01, 0.76) on the
    // quad.
    sponge->setPosition({(300.5f / 400 - 0.5f) * 8, (150.5f / 225 - 0.5f) * 4.5f, 0});
    r.rt.input().mouseDown(r.screenAt(20.5f, 20.5f)), r.frame();
    EXPECT_EQ(r.alphaAt(300, 150), 0);
    EXPECT_EQ(r.alphaAt(20, 20), 255) << "the pointer itself is not used";
}

TEST(VoskelMaskingInput, LineToolEndsForMouseAndTouch) {
    for (bool touch : {false, true}) {
        CanvasRig r;
        r.build([&](VoskelMasking& v) { small(v), v.enableTouch = touch, v.drawMode = DrawMode::ShapeLines; });
        auto* line = r.canvasObject->addComponent<eng::LineRenderer>();
        // The line component was added after set-up had already run, so set-up has to run again to
        // find it.
        r.vm->InitializeEverything(); // picks up the line component
        auto& in = r.rt.input();
        const eng::Vec2 a = r.screenAt(100.5f, 100.5f), mid = r.screenAt(150.5f, 100.5f),
                        b = r.screenAt(200.5f, 100.5f);
        if (touch) {
            in.touchDown(0, a), r.frame();
            in.touchMove(0, mid), r.frame();
            in.touchMove(0, b), r.frame();
        } else {
            in.mouseDown(a), r.frame();
            in.mouseMove(mid), r.frame();
            in.mouseMove(b), r.frame();
        }
        EXPECT_TRUE(r.vm->lineStarted());
        EXPECT_EQ(r.transparentCount(), 0u) << "the preview draws no pixels";
        EXPECT_EQ(line->getPosition(0), r.vm->PixelToWorld(100, 100));
        EXPECT_EQ(line->getPosition(1), r.vm->PixelToWorld(200, 100));
        // The preview is as wide as the brush's diameter, 2 * 24.
        EXPECT_FLOAT_EQ(line->startWidth, 48);
        if (touch) {
            in.touchUp(0, b), r.frame();
            EXPECT_TRUE(r.vm->lineStarted()) << "a touch line commits once no finger is down";
            // The release frame still sees the finger, so the line is drawn one frame later than
            // with the mouse.
            r.frame();
        } else {
            in.mouseUp(b), r.frame();
        }
        EXPECT_FALSE(r.vm->lineStarted());
        // After the commit the preview is parked far outside the view.
        EXPECT_EQ(line->getPosition(0), (eng::Vec3{99999, 99999, 99999}));
        // The release lands on a pixel centre (about 200.5, 100.5), so the
        // mouse's quarter-brush reach truncates to 5 here, not 6.
        const eng::Vec2 end = touch ? eng::Vec2{200.5f, 100.5f} : r.vm->mousePosition();
        // Computed in both runs, but only the mouse's expected buffer uses the extended ends; the
        // touch line runs plainly from 100 to 200.
        const canvas::LineEnds e = canvas::mouseLineEnds(100, 100, end.x, end.y, 24, false, 0);
        EXPECT_EQ(e, (canvas::LineEnds{95, 100, 205, 100}));
        const auto expected = touch ? afterLine(400, 225, 24, 100, 100, 200, 100)
                                    : afterLine(400, 225, 24, e.startX, e.startY, e.endX, e.endY);
        EXPECT_EQ(r.vm->pixelBuffer(), expected) << (touch ? "touch" : "mouse");
    }
}

TEST(VoskelMaskingInput, SnappedLineStart) {
    CanvasRig r;
    r.build([](VoskelMasking& v) {
        v.overrideResolution = true, v.enableTouch = true, v.drawMode = DrawMode::ShapeLines;
        v.snapLinesToGrid = true;
    });
    // The canvas is 1024 wide and the grid has 128 cells.
    ASSERT_EQ(r.vm->gridCellSize(), 8);
    r.rt.input().touchDown(0, r.screenAt(13.7f, 30.2f)), r.frame();
    // The start is kept in canvas pixels; the line of a tap runs from it to the snapped end.
    r.rt.input().touchUp(0, r.screenAt(13.7f, 30.2f)), r.frame(), r.frame();
    // 13.7 snaps to 8 and 30.2 to 24. Start and end are the same point, and brush 24 stamps only
    // every seventh one, so the expected buffer stays blank.
    const auto expected = afterLine(1024, 768, 24, 8, 24, 8, 24);
    EXPECT_EQ(r.vm->pixelBuffer(), expected);
    EXPECT_EQ(r.vm->SnapToGrid(30), 24);
}

TEST(VoskelMaskingInput, ToolSetters) {
    // The setters work on a bare component with no scene or set-up behind it.
    VoskelMasking v;
    v.SetBrushSize(0);
    EXPECT_EQ(v.brushSize, 1);
    v.SetBrushSize(5000);
    EXPECT_EQ(v.brushSize, 999);
    v.SetBrushSize(10);
    // Size 10 gives a square 20 wide with 400 offsets, a squared radius of 100, and a spacing of
    // 10 / 4 = 2 with the fraction dropped.
    EXPECT_EQ(v.derivedBrush().x1, 20);
    EXPECT_EQ(v.derivedBrush().xSize, 100);
    EXPECT_EQ(v.derivedBrush().x4, 400);
    EXPECT_EQ(v.derivedBrush().div4, 2);
    const std::pair<void (VoskelMasking::*)(), DrawMode> setters[] = {
        {&VoskelMasking::SetDrawModeBrush, DrawMode::Default},
        {&VoskelMasking::SetDrawModeShapes, DrawMode::CustomBrush},
        {&VoskelMasking::SetDrawModeFill, DrawMode::FloodFill},
        {&VoskelMasking::SetDrawModePattern, DrawMode::Pattern},
        {&VoskelMasking::SetDrawModeLine, DrawMode::ShapeLines},
        {&VoskelMasking::SetDrawModeEraser, DrawMode::Eraser},
    };
    for (auto [fn, mode] : setters) {
        (v.*fn)();
        EXPECT_EQ(v.drawMode, mode);
    }
}

TEST(VoskelMaskingInput, CoverageEventOnTheThirtiethStamp) {
    CanvasRig r;
    r.build({}, {solidPicture(100, 100, {5, 5, 5, 255})});
    std::vector<float> seen;
    const int id = r.vm->OnPrecentageAlphaChange.add([&](float p) { seen.push_back(p); });
    r.vm->paintColor = {0, 0, 0, 0};
    // The argument is a byte index, so k * 4 makes pixels 1 to 499 transparent. Points do not
    // advance the stamp counter, which leaves the thirty circles below to trigger the event.
    for (int k = 1; k < 500; ++k) r.vm->DrawPoint(k * 4); // 499 transparent pixels, not counted
    r.vm->SetBrushSize(1);
    // At the corner a size 1 brush keeps only pixel (0, 0); its other two pixels fall off the
    // canvas.
    for (int k = 0; k < 29; ++k) r.vm->DrawCircle(0, 0);
    EXPECT_TRUE(seen.empty());
    r.vm->DrawCircle(0, 0); // (0, 0) makes 500
    ASSERT_EQ(seen.size(), 1u);
    // The figure is transparent minus opaque pixels: 500 - 9500 = -9000, which is -90 percent of
    // 10000. A fully clear canvas gives 10000, as seen further down.
    EXPECT_EQ(r.vm->alphaPixelCount, -9000);
    EXPECT_FLOAT_EQ(seen[0], -90);

    r.vm->ClearImageWithAlphaZero();
    r.vm->OnPrecentageAlphaChange.remove(id);
    // Thirty more stamps complete another interval, so the count is taken again even though nobody
    // listens.
    for (int k = 0; k < 30; ++k) r.vm->DrawCircle(50, 50);
    EXPECT_EQ(seen.size(), 1u) << "removed handlers are not called";
    EXPECT_EQ(r.vm->alphaPixelCount, 10000) << "the count still runs";

    // Restoring from a fully clear canvas: the percentage falls as the picture comes back.
    r.vm->OnPrecentageAlphaChange.add([&](float p) { seen.push_back(p); });
    // Alpha 255 makes the brush restore the picture, so pixels turn opaque again and the figure
    // drops.
    r.vm->SetPaintColor({0, 0, 0, 255});
    r.vm->SetBrushSize(20);
    // Sixty stamps are two intervals and so two more events. The factors 3 and 7 spread the
    // stamps, so that the second interval restores new pixels as well.
    for (int k = 0; k < 60; ++k) r.vm->DrawCircle(k * 3 % 100, k * 7 % 100);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen[1], 100);
    EXPECT_LT(seen[2], seen[1]);
}

TEST(VoskelMaskingInput, ABrokenPointHitsNothingAndBecomesNoHugePixel) {
    CanvasRig r;
    r.build(small);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    eng::RaycastHit hit;
    EXPECT_FALSE(eng::raycastFromScreen(r.rt, *r.cam, {nan, nan}, ~0u, hit));
    // The same call with a good point hits, so the miss above comes from the NaN and not from the
    // scene.
    EXPECT_TRUE(eng::raycastFromScreen(r.rt, *r.cam, r.screenAt(200.5f, 100.5f), ~0u, hit));

    struct Case {
        float in;
        int out;
    };
    // Values are cut to plus or minus 2^20 before the conversion to int, and NaN goes to the lower
    // limit. Ordinary values drop their fraction towards zero, so -0.5 becomes 0 and not -1.
    const Case cases[] = {{nan, -(1 << 20)}, {-1e30f, -(1 << 20)}, {1e30f, 1 << 20}, {12.7f, 12}, {-0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(canvas::toPixel(c.in), c.out) << c.in;
    // A stroke towards a broken point stays inside int maths (the sanitizer build checks that).
    canvas::LineEnds e = canvas::touchLineEnds(10, 10, nan, 1e30f, false, 0);
    EXPECT_EQ(e.endX, -(1 << 20));
    EXPECT_EQ(e.endY, 1 << 20);
}

// A stroke's stamps are the same pixels as stamping each point whole, also
// when a listener of the coverage count changes the canvas halfway along.
TEST(VoskelMaskingInput, AStrokeIsTheSameAsItsStampsAlsoWhenAListenerChangesTheCanvas) {
    for (bool meddle : {false, true}) {
        CanvasRig r;
        r.build({}, {solidPicture(300, 200, {5, 5, 5, 255})});
        r.vm->SetBrushSize(24);
        r.vm->paintColor = {0, 0, 0, 0};
        std::vector<uint8_t> expected = r.vm->pixelBuffer();
        const std::vector<uint8_t> picture = expected;
        // Kept outside the stroke loop because the canvas counts stamps across strokes, not afresh
        // for each one.
        int countdown = canvas::kCoverageInterval;
        // The listener puts the whole picture back in the middle of a stroke. The next stamp must
        // then be drawn whole, since the pixels it would leave out as already cleared are opaque
        // again.
        if (meddle) r.vm->OnPrecentageAlphaChange.add([&](float) { r.vm->ClearImageWithImage(); });
        const canvas::BrushSize b = canvas::BrushSize::of(24);
        for (int k = 0; k < 6; ++k) {
            const int x0 = 10 + k * 40, x1 = 290 - k * 30, y0 = 20 + k * 25, y1 = 180 - k * 20;
            r.vm->DrawLine(x0, y0, x1, y1);
            canvas::stepStroke(x0, y0, x1, y1, b.div4, [&](int x, int y) {
                canvas::stampCircle({expected.data(), nullptr, 300, 200}, x, y, b, 0);
                // coverageDue() stands on the left of the && so that the countdown advances on
                // every stamp, with or without a listener. The reset comes after the stamp, just
                // as the event does.
                if (canvas::coverageDue(countdown) && meddle) expected = picture;
            });
            ASSERT_EQ(r.vm->pixelBuffer(), expected) << "stroke " << k << (meddle ? " with a listener" : "");
        }
    }
}
