#pragma once
// Drawing without a window: a software renderer on a surface in memory.
#include "backends/render/FrameRenderer.hpp"
#include "engine/FrameCapture.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace render {

// The pixels a software renderer draws into (a SoftwareTarget's surface, or
// its window's), or null for any other renderer.
SDL_Surface* softwareSurfaceOf(SDL_Renderer* renderer);

// A surface with a software renderer on it; needs no display or video driver.
class SoftwareTarget {
public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    SDL_Surface* surface() const { return surface_.get(); }
    // Writes what was drawn so far as a PNG; false with `error` set.
    bool savePng(const std::filesystem::path& file, std::string& error);

private:
    SurfacePtr surface_;
    RendererPtr renderer_;
};

// The shared drawing on an offscreen target, made on first use so a run
// that never asks for a picture pays nothing. Also the frame capture service
// of headless runs.
class OffscreenRenderer : public eng::FrameCapture {
public:
    explicit OffscreenRenderer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    void renderNow(eng::Runtime& runtime) override;
    std::vector<uint8_t> readScreen(int x, int y, int width, int height) override;
    // Draws the frame and writes it; false with `error` set.
    bool screenshot(eng::Runtime& runtime, const std::filesystem::path& file, std::string& error);

private:
    bool ready(eng::Runtime& runtime, std::string& error);
    std::filesystem::path contentDir_;
    std::unique_ptr<SoftwareTarget> target_;
    std::unique_ptr<FrameRenderer> renderer_;
    bool drawn_ = false;
};

// "frame-000123.png"
std::string screenshotName(int frame);

} // namespace render
