/*
 * Checks the set-up rules as plain functions, with no scene or runtime: validation of the start-up
 * facts, the canvas size, the warnings, and the grid and end-point maths of the line tool.
 * Validation changes the override size and scaler in place and appends to a message list, and the
 * size step then works from those changed values and appends to the same list. Messages are
 * compared whole and in order, so a reworded or reordered one fails here.
 */
#include "canvas/CanvasLineTool.hpp"
#include "canvas/CanvasSetup.hpp"

#include <limits>

#include <gtest/gtest.h>

using namespace canvas;

namespace {
// The object flag defaults to true for warnings but to false for errors, so expected lists only
// spell it out where a message differs.
SetupMessage warn(std::string t, bool obj = true) { return {Severity::Warning, obj, std::move(t)}; }
SetupMessage err(std::string t, bool obj = false) { return {Severity::Error, obj, std::move(t)}; }
} // namespace

// Breaks every rule it can at once to pin the message order. Both rejected override values, -1 and
// 9000, come back as 1, and the scaler goes back to 1 because an override is in use.
TEST(CanvasSetup, ValidationMessagesInOrder) {
    StartupFacts f;
    f.hasMainCamera = false;
    f.hasTargetProperty = false;
    f.getAreaSize = true;
    f.useThreshold = true;
    f.paintLayerMask = 0;
    f.overrideResolution = true;
    int w = -1, h = 9000;
    float scaler = 0.5f;
    SetupMessages out;
    validateStartup(f, w, h, scaler, out);
    const SetupMessages expected = {
        err("MainCamera not founded, you must have 1 camera active & tagged as MainCamera", true),
        err("Fatal error: Current shader doesn't have a property: '_MainTex'", true),
        warn("getAreaSize is enabled, but both useThreshold or useMaskLayerOnly are not enabled, getAreaSize might "
             "not work"),
        warn("paintLayerMask is set to 'nothing', assign same layer where the drawing canvas is"),
        warn("Invalid overrideWidth:-1"),
        warn("Invalid overrideHeight:9000"),
        warn("Cannot use resolutionScaler with OverrideResolution, setting resolutionScaler to default (1)", false),
    };
    EXPECT_EQ(out, expected);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(scaler, 1.0f);
}

// With both useThreshold and useMaskLayerOnly on, getAreaSize has what it needs and adds no
// message.
TEST(CanvasSetup, QuietWithDefaults) {
    int w = 1024, h = 768;
    float scaler = 2;
    SetupMessages out;
    validateStartup({}, w, h, scaler, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(scaler, 2.0f) << "the scaler is only reset next to an override";
    StartupFacts both;
    both.getAreaSize = both.useThreshold = both.useMaskLayerOnly = true;
    validateStartup(both, w, h, scaler, out);
    EXPECT_TRUE(out.empty());
}

// Override and screen cases run through validation and the size step together,
// as set-up does.
TEST(CanvasSetup, SizesAndMessages) {
    struct Case {
        const char* name;
        bool override_;
        int ow, oh;
        float scaler;
        int screenW, screenH;
        CanvasSize size;
        SetupMessages messages;
    };
    const std::string clampMsg = "overrideWidth or overrideWidth is invalid - clamping to 4 or 4096";
    // Width 9000 is rejected by validation with a warning and then raised to the minimum of 4,
    // while 5000 passes validation and is cut to 4096 with an error. Height 0 becomes 4 with no
    // message at all.
    const Case cases[] = {
        {"screen", false, 1024, 768, 1, 1280, 720, {1280, 720}, {}},
        {"half scale", false, 1024, 768, 0.5f, 1920, 1080, {960, 540}, {}},
        {"override", true, 1024, 768, 1, 1280, 720, {1024, 768}, {}},
        {"width 9000", true, 9000, 768, 1, 1280, 720, {4, 768}, {warn("Invalid overrideWidth:9000")}},
        {"width 5000", true, 5000, 768, 1, 1280, 720, {4096, 768}, {err(clampMsg)}},
        {"height 0", true, 1024, 0, 1, 1280, 720, {1024, 4}, {}},
        {"height -3", true, 1024, -3, 1, 1280, 720, {1024, 4}, {warn("Invalid overrideHeight:-3")}},
        {"scaler 2",
         true,
         1024,
         768,
         2,
         1280,
         720,
         {1024, 768},
         {warn("Cannot use resolutionScaler with OverrideResolution, setting resolutionScaler to default (1)", false)}},
        {"scaler 0",
         false,
         1024,
         768,
         0,
         1280,
         720,
         {1, 1},
         {err("Canvas size 0x0 from resolutionScaler and canvasSizeAdjust is empty, using at least 1 pixel")}},
    };
    for (const Case& c : cases) {
        StartupFacts f;
        f.overrideResolution = c.override_;
        int w = c.ow, h = c.oh;
        float scaler = c.scaler;
        SetupMessages out;
        validateStartup(f, w, h, scaler, out);
        float ax = 0, ay = 0;
        // The adjustment is zero here, so scaling it leaves the size to the override, screen and
        // scaler alone.
        scaleSizeAdjust(ax, ay, c.screenH);
        EXPECT_EQ(canvasSizeFromSettings(c.override_, w, h, scaler, ax, ay, c.screenW, c.screenH, out), c.size)
            << c.name;
        EXPECT_EQ(out, c.messages) << c.name;
    }
    // 960 / 128 is 7.5, and the cell size drops the fraction.
    EXPECT_EQ(gridCellSize(960, 128), 7);
}

// The adjustment is scaled in place, so a second run starts from the first one's result: at screen
// height 960 the factor is 2, and 10 becomes 20, then 40.
TEST(CanvasSetup, SizeAdjustScalesAgainOnEveryRun) {
    float x = 10, y = 20;
    scaleSizeAdjust(x, y, 960);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 40);
    scaleSizeAdjust(x, y, 960);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 80);
    SetupMessages out;
    // 1280 + 40 and 960 + 80.
    EXPECT_EQ(canvasSizeFromSettings(false, 0, 0, 1, x, y, 1280, 960, out), (CanvasSize{1320, 1040}));

    // Run after run the adjustment grows past any canvas, and past an int, to infinity.
    const std::string tooLarge =
        "Canvas size from resolutionScaler and canvasSizeAdjust is larger than 4096 pixels, using at most 4096";
    // An oversized sum such as 1280 + 3000 is cut to 4096 and an empty one is raised to 1. The
    // error for an empty canvas quotes the size before it is raised: -1e30 shows as the lowest
    // int, and NaN counts as 0.
    struct Case {
        float ax, ay;
        CanvasSize size;
        SetupMessages messages;
    } cases[] = {
        {3000, 0, {4096, 960}, {err(tooLarge)}},
        {1e30f, 1e30f, {4096, 4096}, {err(tooLarge)}},
        {std::numeric_limits<float>::infinity(), 0, {4096, 960}, {err(tooLarge)}},
        {-1280,
         -1e30f,
         {1, 1},
         {err(
             "Canvas size 0x-2147483648 from resolutionScaler and canvasSizeAdjust is empty, using at least 1 pixel")}},
        {std::numeric_limits<float>::quiet_NaN(),
         0,
         {1, 960},
         {err("Canvas size 0x960 from resolutionScaler and canvasSizeAdjust is empty, using at least 1 pixel")}},
    };
    for (const Case& c : cases) {
        SetupMessages msgs;
        EXPECT_EQ(canvasSizeFromSettings(false, 0, 0, 1, c.ax, c.ay, 1280, 960, msgs), c.size) << c.ax << " " << c.ay;
        EXPECT_EQ(msgs, c.messages) << c.ax << " " << c.ay;
    }
}

TEST(CanvasSetup, ObjectAndPictureWarnings) {
    SetupMessages out;
    // One call gives the first three expected messages in this order. Of the two picture calls
    // below, only the one passing true adds a message.
    objectWarnings(true, false, false, out);
    pictureSizeWarning(true, out);
    pictureSizeWarning(false, out);
    const SetupMessages expected = {
        warn("Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders wrapping",
             false),
        err("MeshCollider is missing, won't be able to raycast to canvas object"),
        warn("Mesh or MeshFilter is missing, won't be able to see the canvas object", false),
        warn("overrideResolution is not used, when canvas texture is assiged to material, we need to use the texture "
             "size",
             false),
    };
    EXPECT_EQ(out, expected);
}

TEST(CanvasLineTool, SnappingAndLineEnds) {
    const int grid = gridCellSize(1024, 128);
    ASSERT_EQ(grid, 8);
    // The fraction goes first and the grid after it: 13.7 becomes 13, then 8.
    EXPECT_EQ(snapToGrid(static_cast<int>(13.7f), grid), 8);
    EXPECT_EQ(snapToGrid(static_cast<int>(30.2f), grid), 24);
    EXPECT_EQ(snapToGrid(-13, grid), -8) << "towards zero";

    // The mouse line reaches a quarter of the brush, 24 / 4 = 6, past both ends; the touch line
    // ends where the finger was.
    EXPECT_EQ(mouseLineEnds(100, 100, 200, 100, 24, false, grid), (LineEnds{94, 100, 206, 100}));
    EXPECT_EQ(touchLineEnds(100, 100, 200, 100, false, grid), (LineEnds{100, 100, 200, 100}));
    // The direction (0.9, 0.2) scaled to length 6 is about (5.86, 1.30), cut to (5, 1). From a
    // truncated release point the length would be zero and there would be no reach.
    EXPECT_EQ(mouseLineEnds(50, 50, 50.9f, 50.2f, 24, false, grid), (LineEnds{45, 49, 55, 51}))
        << "direction from the untruncated release point";
    // A line of no length has no direction, so neither end is extended.
    EXPECT_EQ(mouseLineEnds(50, 50, 50, 50, 24, false, grid), (LineEnds{50, 50, 50, 50}));
    // 3-4-5 direction: 6 * 0.6 = 3.6 and 6 * 0.8 = 4.8, each truncated alone.
    EXPECT_EQ(mouseLineEnds(0, 0, 30, 40, 24, false, grid), (LineEnds{-3, -4, 33, 44}));
    // The end (33, 44) snaps to (32, 40), while the start keeps its reach of (-3, -4).
    EXPECT_EQ(mouseLineEnds(0, 0, 30, 40, 24, true, grid), (LineEnds{-3, -4, 32, 40})) << "only the end snaps";
    EXPECT_EQ(touchLineEnds(13, 30, 77.9f, 41.5f, true, grid), (LineEnds{13, 30, 72, 40}));
}

// A canvas narrower than the grid count, or a count of zero, gives cell size 0. Snapping must then
// return the value as it is, since there is nothing to divide by.
TEST(CanvasLineTool, NoGridLeavesValues) {
    EXPECT_EQ(gridCellSize(100, 128), 0);
    EXPECT_EQ(gridCellSize(100, 0), 0);
    EXPECT_EQ(snapToGrid(37, 0), 37);
}
