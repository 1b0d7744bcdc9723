#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The canvas's set-up checks and its size, kept apart from the engine so the
// exact wording and corrections can be tested on their own.
namespace canvas {

constexpr float BASE_WIDTH = 800.0f;
constexpr float BASE_HEIGHT = 480.0f;

enum class Severity { Warning, Error };

struct SetupMessage {
    Severity severity = Severity::Warning;
    bool withObject = false; // logged with the canvas object as context
    std::string text;
    friend bool operator==(const SetupMessage&, const SetupMessage&) = default;
};
using SetupMessages = std::vector<SetupMessage>;

struct StartupFacts {
    bool hasMainCamera = true;
    bool hasTargetProperty = true;
    std::string targetProperty = "_MainTex";
    bool getAreaSize = false;
    bool useThreshold = false;
    bool useMaskLayerOnly = false;
    uint32_t paintLayerMask = 1;
    bool overrideResolution = false;
};

// Checks the editor settings in a fixed order; bad override sizes become 1 and
// a resolution scaler next to an override becomes 1. Set-up carries on after
// every finding.
void validateStartup(const StartupFacts& facts, int& overrideWidth, int& overrideHeight, float& resolutionScaler,
                     SetupMessages& out);

// The size adjustment is given for a 480-pixel-high screen and scaled to the
// real one. It is scaled in place, so every set-up run scales it again.
void scaleSizeAdjust(float& adjustX, float& adjustY, int screenHeight);

// Warnings about what the canvas object carries.
void objectWarnings(bool connectBrushStokes, bool hasMeshCollider, bool hasMesh, SetupMessages& out);

struct CanvasSize {
    int width = 0, height = 0;
    friend bool operator==(CanvasSize, CanvasSize) = default;
};

// Size of a canvas without a picture: the override clamped to 4..4096, or the
// screen times the scaler plus the adjustment, truncated. A screen-derived size
// below one pixel is reported and raised to 1 so a buffer can still be made.
CanvasSize canvasSizeFromSettings(bool overrideResolution, int overrideWidth, int overrideHeight,
                                  float resolutionScaler, float adjustX, float adjustY, int screenWidth,
                                  int screenHeight, SetupMessages& out);

// A canvas with a picture takes the picture's size; an override is then ignored.
void pictureSizeWarning(bool overrideResolution, SetupMessages& out);

// Logged when the scene has no event system.
extern const char* const kEventSystemMissing;

} // namespace canvas
