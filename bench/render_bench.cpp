// One frame of the loading screen drawn by the shared drawing on the software
// renderer at 1280x720, next to only clearing and presenting the same surface.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"

#include "Paired.hpp"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kW = 1280, kH = 720;

// Scene 0 half way through its bar.
struct LoadingScreen {
    LoadingScreen() : rt(config()) {
        if (!rt.start().empty()) return;
        for (int i = 0; i < 100; ++i) rt.step(1.0f / 60);
        ok = rt.scenes().activeBuildIndex() == 0;
    }
    static eng::RuntimeConfig config() {
        eng::RuntimeConfig c;
        c.contentDir = RW_CONTENT_DIR;
        c.screenSize = {kW, kH};
        return c;
    }
    eng::Runtime rt;
    bool ok = false;
};

void drawLoadingFrame(benchmark::State& state) {
    LoadingScreen scene;
    render::SoftwareTarget target(kW, kH);
    if (!scene.ok || !target.ok()) return state.SkipWithError("no scene or no software renderer");
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    drawing.draw(scene.rt); // art rasterised once, as in a running game
    for (auto _ : state) {
        drawing.draw(scene.rt);
        SDL_RenderPresent(target.renderer());
    }
}

void clearAndPresent(benchmark::State& state) {
    render::SoftwareTarget target(kW, kH);
    if (!target.ok()) return state.SkipWithError("no software renderer");
    for (auto _ : state) {
        SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(target.renderer());
        SDL_RenderPresent(target.renderer());
    }
}

// A screenshot of that frame as headless runs take it: drawn, then written as a PNG.
void screenshotFrame(benchmark::State& state) {
    LoadingScreen scene;
    if (!scene.ok) return state.SkipWithError("no scene");
    render::OffscreenRenderer shots(RW_CONTENT_DIR);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "rw_bench_shot.png";
    std::string error;
    if (!shots.screenshot(scene.rt, file, error)) return state.SkipWithError(error.c_str());
    for (auto _ : state)
        if (!shots.screenshot(scene.rt, file, error)) return state.SkipWithError(error.c_str());
    state.counters["KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
    std::filesystem::remove(file);
}

// The same frame written by SDL_image's PNG writer (its default compression), for comparison.
void screenshotWithSdlImage(benchmark::State& state) {
    LoadingScreen scene;
    render::SoftwareTarget target(kW, kH);
    if (!scene.ok || !target.ok()) return state.SkipWithError("no scene or no software renderer");
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "rw_bench_shot_sdl.png";
    drawing.draw(scene.rt);
    for (auto _ : state) {
        drawing.draw(scene.rt);
        SDL_RenderFlush(target.renderer());
        IMG_SavePNG(target.surface(), file.string().c_str());
    }
    state.counters["KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
    std::filesystem::remove(file);
}

// The menu as it opens, the privacy card over it, drawn with its dim (a
// see-through fill over the whole screen) and without, in turn: the dim's cost.
void modalDim(benchmark::State& state) {
    LoadingScreen scene;
    eng::Runtime& rt = scene.rt;
    eng::GameObject* dim = nullptr;
    for (int i = 0; i < 900 && !(dim && dim->activeInHierarchy()); ++i) {
        rt.step(1.0f / 60);
        if (rt.scenes().activeScene()) dim = rt.scenes().activeScene()->findPath("PanelCanvas/StartPrivacy/Dim");
    }
    render::SoftwareTarget target(kW, kH);
    if (!dim || !dim->activeInHierarchy() || !target.ok()) return state.SkipWithError("no privacy card on the menu");
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    drawing.draw(rt);
    auto frame = [&](bool dimmed) {
        dim->setActive(dimmed);
        drawing.draw(rt);
        SDL_RenderPresent(target.renderer());
    };
    bench::paired(
        state, 1, "with", [&] { frame(true); }, "without", [&] { frame(false); });
    state.counters["dim_ms"] = (state.counters["with_ns"] - state.counters["without_ns"]) / 1e6;
}

} // namespace

BENCHMARK(modalDim)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(screenshotFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(screenshotWithSdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK(drawLoadingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(clearAndPresent)->Unit(benchmark::kMicrosecond);
