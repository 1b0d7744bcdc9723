/*
 * Gives a software renderer a surface in memory to draw on, and keeps a table from renderer to
 * surface so that code holding only the renderer can find its pixels. OffscreenRenderer goes
 * through ready(), which makes or remakes the target and its FrameRenderer at the runtime's screen
 * size; renderNow() then draws, and readScreen() and screenshot() take their pixels from that
 * target. The table is shared by the targets and guarded by a mutex.
 */
#include "backends/render/Offscreen.hpp"

#include "backends/render/PngWriter.hpp"
#include "engine/Runtime.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace render {

namespace {
std::mutex targetsMutex;
std::map<SDL_Renderer*, SDL_Surface*> targets;
} // namespace

SDL_Surface* softwareSurfaceOf(SDL_Renderer* renderer) {
    {
        std::lock_guard lock(targetsMutex);
        if (auto it = targets.find(renderer); it != targets.end()) return it->second;
    }
    SDL_RendererInfo info;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    // A window's surface holds the drawing only under SDL's "software" renderer; with others it
    // would not be what was drawn.
    if (!window || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "software") != 0) return nullptr;
    return SDL_GetWindowSurface(window);
}

SoftwareTarget::SoftwareTarget(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (renderer_) {
        std::lock_guard lock(targetsMutex);
        targets[renderer_.get()] = surface_.get();
    }
}

SoftwareTarget::~SoftwareTarget() {
    // Runs before the members are released, so the table never names a freed surface. If creation
    // failed the key is null, which was never entered, and nothing is erased.
    std::lock_guard lock(targetsMutex);
    targets.erase(renderer_.get());
}

bool SoftwareTarget::savePng(const std::filesystem::path& file, std::string& error) {
    if (!ok()) return error = "no offscreen target", false;
    // SDL may still hold queued draw commands; the surface has them only after a flush.
    SDL_RenderFlush(renderer_.get());
    return writePng(surface_.get(), file, error);
}

bool OffscreenRenderer::ready(eng::Runtime& rt, std::string& error) {
    int w = static_cast<int>(std::lround(rt.screenSize().x)), h = static_cast<int>(std::lround(rt.screenSize().y));
    if (w < 1 || h < 1) return error = "the screen has no size", false;
    if (!target_ || target_->surface()->w != w || target_->surface()->h != h) {
        // The FrameRenderer draws through the old target's SDL renderer, so it has to go before
        // that target does.
        renderer_.reset();
        target_ = std::make_unique<SoftwareTarget>(w, h);
        if (!target_->ok()) {
            error = std::string("no software renderer: ") + SDL_GetError();
            target_.reset();
            return false;
        }
        renderer_ = std::make_unique<FrameRenderer>(target_->renderer(), contentDir_);
    }
    return true;
}

void OffscreenRenderer::renderNow(eng::Runtime& rt) {
    std::string error;
    if (!ready(rt, error)) return;
    renderer_->draw(rt);
    SDL_RenderFlush(target_->renderer());
    drawn_ = true;
}

std::vector<uint8_t> OffscreenRenderer::readScreen(int x, int y, int width, int height) {
    // Before the first frame the answer is zero bytes, four for each pixel asked for: 2 by 3 gives
    // 24. Negative sizes count as 0.
    if (!drawn_ || !renderer_) {
        std::size_t n = static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4;
        return std::vector<uint8_t>(n, 0);
    }
    return RendererCapture(*renderer_).readScreen(x, y, width, height);
}

bool OffscreenRenderer::screenshot(eng::Runtime& rt, const std::filesystem::path& file, std::string& error) {
    // Called here for its error text, which renderNow() drops; the second call inside renderNow()
    // finds the target already made.
    if (!ready(rt, error)) return false;
    renderNow(rt);
    return target_->savePng(file, error);
}

std::string screenshotName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}

} // namespace render
