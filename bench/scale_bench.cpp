// How the cost of a frame and of loading a scene grows with the number of
// objects: a scene of n pieces, each a small sprite with a box collider (what
// a level's draggable parts are), at 100, 1,000 and 10,000 pieces.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kW = 1280, kH = 720;

// A camera and n pieces spread over the screen, one object per line.
std::string piecesScene(int n) {
    std::ostringstream s;
    s << "{\"format\": 1, \"objects\": [\n"
         "{\"name\": \"Main Camera\", \"position\": [0, 0, -10], \"components\": [{\"type\": \"Camera\", "
         "\"orthographicSize\": 5}]}";
    for (int i = 0; i < n; ++i) {
        const float x = -8.5f + 17.0f * static_cast<float>(i % 97) / 97, y = -4.5f + 9.0f * static_cast<float>(i % 89) / 89;
        s << ",\n{\"name\": \"Piece " << i << "\", \"position\": [" << x << ", " << y << "], \"components\": ["
          << "{\"type\": \"SpriteRenderer\", \"sprite\": \"icon_star\", \"size\": [0.2, 0.2], \"sortingOrder\": "
          << i % 7 << "}, {\"type\": \"BoxCollider2D\", \"size\": [0.2, 0.2]}]}";
    }
    s << "\n]}\n";
    return s.str();
}

eng::RuntimeConfig config() {
    eng::RuntimeConfig c;
    c.screenSize = {kW, kH};
    return c;
}

// One frame: the game's step and the shared drawing on the software renderer.
void framePieces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // An absolute name in the build list stands for itself, without the content folder.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rw_bench_pieces_" + std::to_string(n));
    std::ofstream(file.string() + ".json") << piecesScene(n);
    eng::Runtime rt(config());
    rt.scenes().setBuildList({file.string()});
    const std::string error = rt.start();
    std::filesystem::remove(file.string() + ".json");
    render::SoftwareTarget target(kW, kH);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    if (!target.ok()) return state.SkipWithError("no software renderer");
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    rt.step(1.0f / 60);
    drawing.draw(rt); // art rasterised once, as in a running game
    for (auto _ : state) {
        rt.step(1.0f / 60);
        drawing.draw(rt);
        SDL_RenderPresent(target.renderer());
    }
    state.counters["objects"] = n;
}

// Reading and building the scene from its text.
void loadPieces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = piecesScene(n);
    eng::Runtime rt(config());
    for (auto _ : state) {
        auto scene = eng::SceneLoader::parseScene(rt, text, "pieces.json", "pieces", 0);
        if (!scene) return state.SkipWithError("the scene did not load");
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["objects"] = n;
}

} // namespace

BENCHMARK(framePieces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadPieces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
