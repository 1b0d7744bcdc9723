#pragma once
#include "engine/Camera.hpp"

#include <cstdint>
#include <vector>

namespace eng {

class Runtime;

// Rendering a frame at once and reading part of it back, for screenshots of
// a region. The renderer of a backend installs it as a runtime service.
class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    virtual void renderNow(Runtime& runtime) = 0;
    // RGBA rows of the last rendered frame, bottom row first, inside `rect`
    // (screen pixels, origin bottom left). Pixels off the screen read as 0.
    virtual std::vector<uint8_t> readScreen(int x, int y, int width, int height) = 0;
};

} // namespace eng
