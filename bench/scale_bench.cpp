// How the cost of a frame and of loading a scene grows with the number of
// objects: a scene of n pieces, each a small sprite with a box collider (what
// a level's draggable parts are), at 100, 1,000 and 10,000 pieces.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

#include <benchmark/benchmark.h>

#include "Paired.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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
        const float x = -8.5f + 17.0f * static_cast<float>(i % 97) / 97,
                    y = -4.5f + 9.0f * static_cast<float>(i % 89) / 89;
        s << ",\n{\"name\": \"Piece " << i << "\", \"position\": [" << x << ", " << y << "], \"components\": ["
          << "{\"type\": \"SpriteRenderer\", \"sprite\": \"icon_star\", \"size\": [0.2, 0.2], \"sortingOrder\": "
          << i % 7 << "}, {\"type\": \"BoxCollider2D\", \"size\": [0.2, 0.2]}]}";
    }
    s << "\n]}\n";
    return s.str();
}

eng::RuntimeConfig config() {
    eng::RuntimeConfig c;
    c.contentDir = RW_CONTENT_DIR;
    c.screenSize = {kW, kH};
    return c;
}

// A runtime on the pieces scene and the shared drawing on the software renderer.
struct PiecesFrame {
    explicit PiecesFrame(int n) : rt(config()), target(kW, kH) {
        // An absolute name in the build list stands for itself, without the content folder.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("rw_bench_pieces_" + std::to_string(n));
        std::ofstream(file.string() + ".json") << piecesScene(n);
        rt.scenes().setBuildList({file.string()});
        error = rt.start();
        std::filesystem::remove(file.string() + ".json");
        if (!target.ok()) error = "no software renderer";
        if (!error.empty()) return;
        drawing = std::make_unique<render::FrameRenderer>(target.renderer(), RW_CONTENT_DIR);
        (*this)(); // art rasterised once, as in a running game
    }
    // One frame: the game's step and the drawing.
    void operator()() {
        rt.step(1.0f / 60);
        drawing->draw(rt);
        SDL_RenderPresent(target.renderer());
    }
    eng::Runtime rt;
    render::SoftwareTarget target;
    std::unique_ptr<render::FrameRenderer> drawing;
    std::string error;
};

void framePieces(benchmark::State& state) {
    PiecesFrame frame(static_cast<int>(state.range(0)));
    if (!frame.error.empty()) return state.SkipWithError(frame.error.c_str());
    for (auto _ : state) frame();
}

// Reading and building the scene from its text; the scene is kept, so its
// teardown (when the next scene comes) is not counted as loading.
struct PiecesLoad {
    explicit PiecesLoad(int n) : text(piecesScene(n)), rt(config()) {}
    bool operator()() {
        scene = eng::SceneLoader::parseScene(rt, text, "pieces.json", "pieces", 0);
        return scene != nullptr;
    }
    std::string text;
    eng::Runtime rt;
    std::unique_ptr<eng::Scene> scene;
};

void loadPieces(benchmark::State& state) {
    PiecesLoad load(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!load()) return state.SkipWithError("the scene did not load");
        state.PauseTiming();
        load.scene.reset();
        state.ResumeTiming();
    }
}

// The figures: the cost per object at 1,000 against 100 objects and at 10,000
// against 1,000, all three measured in turn (1.0 is linear growth).
void growth(benchmark::State& state, const std::vector<double>& ns) {
    state.counters["us_100"] = ns[0] / 1e3;
    state.counters["us_1000"] = ns[1] / 1e3;
    state.counters["us_10000"] = ns[2] / 1e3;
    state.counters["per_object_1000_vs_100"] = (ns[1] / 1000) / (ns[0] / 100);
    state.counters["per_object_10000_vs_1000"] = (ns[2] / 10000) / (ns[1] / 1000);
}

void frameGrowth(benchmark::State& state) {
    PiecesFrame a(100), b(1000), c(10000);
    for (auto* f : {&a, &b, &c})
        if (!f->error.empty()) return state.SkipWithError(f->error.c_str());
    growth(state, bench::inTurns(state, {[&] { a(); }, [&] { b(); }, [&] { c(); }}));
}

void loadGrowth(benchmark::State& state) {
    PiecesLoad a(100), b(1000), c(10000);
    growth(state, bench::inTurns(state, {[&] { a(); }, [&] { b(); }, [&] { c(); }}, [&] {
               for (auto* l : {&a, &b, &c}) l->scene.reset();
           }));
}

} // namespace

BENCHMARK(framePieces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadPieces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(loadGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);
