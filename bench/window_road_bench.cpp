// The whole-game test's road played in a real window (the game's own window
// backend in this process, under Xvfb as scripts/bench.sh runs everything),
// once on SDL's software renderer and once on OpenGL: the longest frame and
// the 99th percentile per scene, paced as bench::RoadClock says. A frame is
// all the window does for it: events, the game step, the drawing, texture
// uploads and the present. Its work is the processor time of the game's
// thread, as on the headless road. Where OpenGL is drawn on the processor
// (Mesa's llvmpipe), the driver's own rasterising threads stand in for a
// graphics processor: their time per frame is shown apart (driver_*), and
// the display server's is not counted. The driver's cache of compiled
// programs is filled first (primeDriverCache).
#include "backends/headless/InputScript.hpp"
#include "backends/render/SdlHandles.hpp"
#include "backends/sdl/SdlBackend.hpp"
#include "engine/Runtime.hpp"
#include "game/Statics.hpp"

#include "RoadScript.hpp"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>

namespace {

// Processor time of this process's threads whose names begin with `prefix`, in milliseconds.
double threadsCpuMs(const std::string& prefix) {
    double ms = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        std::string name;
        std::getline(std::ifstream(task + "/comm"), name);
        if (name.rfind(prefix, 0) != 0) continue;
        long long ns = 0; // the first field: nanoseconds on a processor
        if (std::ifstream(task + "/schedstat") >> ns) ms += static_cast<double>(ns) / 1e6;
    }
    closedir(dir);
    return ms;
}

// SDL_RENDER_DRIVER for the length of one run, as it was afterwards.
class RenderDriver {
public:
    explicit RenderDriver(const char* name) {
        if (const char* was = std::getenv("SDL_RENDER_DRIVER")) was_ = was;
        if (name) setenv("SDL_RENDER_DRIVER", name, 1);
        else unsetenv("SDL_RENDER_DRIVER");
    }
    ~RenderDriver() {
        if (was_) setenv("SDL_RENDER_DRIVER", was_->c_str(), 1);
        else unsetenv("SDL_RENDER_DRIVER");
    }
    RenderDriver(const RenderDriver&) = delete;
    RenderDriver& operator=(const RenderDriver&) = delete;

private:
    std::optional<std::string> was_;
};

// Mesa's llvmpipe, standing in for a graphics processor, compiles a program
// for each kind of drawing the first time it meets it (25-60 ms on the
// drawing thread, in whichever frame first copies, say, an opaque picture
// whose sides are powers of two) and keeps it in its cache on disk: a machine
// meets each once. So that the road times the game and not the history of
// the machine's cache, every kind the game draws is drawn once first, in a
// window of its own (the game's context cannot see programs made in another,
// but the disk cache hands them over in a few milliseconds).
void primeRenderer(SDL_Renderer* renderer) {
    struct Kind {
        Uint32 format;
        SDL_ScaleMode scale;
        bool opaque; // copied unblended too
    };
    // The art, text and rounded corners; meshes (the scrub canvas's picture, drawn point by point).
    const Kind kinds[] = {{SDL_PIXELFORMAT_ARGB8888, SDL_ScaleModeLinear, true},
                          {SDL_PIXELFORMAT_ARGB8888, SDL_ScaleModeNearest, false},
                          {SDL_PIXELFORMAT_RGBA32, SDL_ScaleModeLinear, false},
                          {SDL_PIXELFORMAT_RGBA32, SDL_ScaleModeNearest, false}};
    // Sides of two and of three pixels: the driver tells powers of two apart.
    // Each copied straight and as triangles (turned pieces: without them a
    // frame of the loading screen took 64 ms with an empty cache).
    const std::pair<int, int> sizes[] = {{3, 3}, {3, 2}, {2, 3}, {2, 2}};
    const std::vector<Uint32> white(9, 0xffffffff);
    const SDL_Rect dst{0, 0, 1, 1};
    const SDL_Color opaque{255, 255, 255, 255};
    const SDL_Vertex corner[3] = {{{0, 0}, opaque, {0, 0}}, {{1, 0}, opaque, {1, 0}}, {{0, 1}, opaque, {0, 1}}};
    std::vector<render::TexturePtr> kept; // until the driver has drawn with them
    for (const Kind& kind : kinds)
        for (const auto& [w, h] : sizes) {
            render::TexturePtr t(SDL_CreateTexture(renderer, kind.format, SDL_TEXTUREACCESS_STATIC, w, h));
            if (!t) continue;
            SDL_UpdateTexture(t.get(), nullptr, white.data(), w * 4);
            SDL_SetTextureScaleMode(t.get(), kind.scale);
            for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
                if (blend == SDL_BLENDMODE_NONE && !kind.opaque) continue;
                SDL_SetTextureBlendMode(t.get(), blend);
                SDL_RenderCopy(renderer, t.get(), nullptr, &dst);
                SDL_RenderGeometry(renderer, t.get(), corner, 3, nullptr, 0); // a turned piece
            }
            kept.push_back(std::move(t));
        }
    for (const SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &dst);
        SDL_RenderGeometry(renderer, nullptr, corner, 3, nullptr, 0);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFlush(renderer);
}

// Twice, in two windows one after the other: with an empty cache, some of
// what the first context compiles is compiled again by the next one (the
// last kinds the first met, and a few it met twice), and only what a second
// context compiled is found by a third (measured by timing each draw). A
// machine that has run the game before has them all; a first run meets
// them anyway.
void primeDriverCache() {
    for (int round = 0; round < 2; ++round) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        if (SDL_Window* w = SDL_CreateWindow("prime", 0, 0, 16, 16, SDL_WINDOW_HIDDEN)) {
            if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
                primeRenderer(r);
                SDL_DestroyRenderer(r);
            }
            SDL_DestroyWindow(w);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The game's own first frames, twice, each in a window of its own, as on a
// machine that has run the game before: the loading screen's first two frames
// meet kinds of drawing the kinds above do not stand for (the second frame's
// opaque fill of the camera's background compiles a program of its own, 25 ms
// with an empty cache), and what one context compiles is found on disk only
// after another has compiled it too. Its own settings file, so the road's
// starts as it was.
bool primeWithGame(sdl::Options o, const std::filesystem::path& script) {
    constexpr long kFrames = 10;
    o.settingsFile = script.parent_path() / "window_road_prime_settings.json";
    o.frames = kFrames;
    o.beforeStep = {}, o.afterFrame = {}, o.onEnd = {};
    for (int round = 0; round < 2; ++round) {
        game::resetStatics();
        if (!bench::writeRoadSettings(script, o.settingsFile)) return false;
        int code = 0;
        std::unique_ptr<sdl::WindowGame> game = sdl::WindowGame::open(o, code);
        if (!game) return false;
        while (game->frame()) {
        }
        game->finish();
    }
    return true;
}

enum Renderer { Software, OpenGl };

// The argument: 0 SDL's software renderer (the game's own choice where OpenGL
// is drawn by the processor, as here), 1 OpenGL.
void windowRoadFrames(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return state.SkipWithError("no display (run under xvfb-run)");
    const auto renderer = static_cast<Renderer>(state.range(0));
    state.SetLabel(renderer == OpenGl ? "opengl" : "software");
    const std::filesystem::path script = bench::roadScript();
    if (script.empty()) return state.SkipWithError("the whole-game test did not write its road");
    auto input = std::make_shared<headless::InputScript>(headless::InputScript::load(script));
    bench::FrameTimes times, driver;
    for (auto _ : state) {
        times = {}, driver = {};
        game::resetStatics(); // a run before this one, in this process, left its level's choices
        sdl::Options o;
        o.contentDir = RW_CONTENT_DIR;
        o.online = bench::roadOnline(script);
        o.settingsFile = script.parent_path() / "window_road_settings.json";
        if (!bench::writeRoadSettings(script, o.settingsFile)) return state.SkipWithError("no settings file");
        o.fallbackScene = 1;
        // As `recycle-workshop --input` plays a script: fixed steps, the headless seed, the recorded adverts.
        o.fixedSteps = true;
        o.frames = bench::roadFrameCount(script);
        o.seed = 1;
        o.beforeStep = [input](eng::Runtime& rt, long step) { input->apply(rt, static_cast<int>(step)); };
        nlohmann::json scenes;
        long steps = 0;
        int scene = -1;
        o.afterFrame = [&scene](eng::Runtime& rt) { scene = rt.scenes().activeBuildIndex(); };
        o.onEnd = [&](eng::Runtime& rt, long ran, bool) { scenes = rt.scenes().entered(), steps = ran; };

        RenderDriver asked(renderer == OpenGl ? "opengl" : nullptr);
        if (renderer == OpenGl) {
            primeDriverCache();
            if (!primeWithGame(o, script)) return state.SkipWithError("the game did not start to prime the driver");
            game::resetStatics();
        }
        int code = 0;
        std::unique_ptr<sdl::WindowGame> game = sdl::WindowGame::open(o, code);
        if (!game) return state.SkipWithError("no window could be opened");
        bench::RoadClock clock(times);
        bool going = true;
        for (long frame = 1; going; ++frame) {
            const double driverBefore = renderer == OpenGl ? threadsCpuMs("llvmpipe") : 0;
            clock.frameStarts();
            going = game->frame();
            const double driverMs = renderer == OpenGl ? threadsCpuMs("llvmpipe") - driverBefore : 0;
            clock.frameDone(scene, frame);
            if (frame > 1 && renderer == OpenGl) driver.add(scene, frame, driverMs, 0);
        }
        if (game->finish() != 0) return state.SkipWithError("the road did not play to its end");
        if (steps != o.frames || !bench::sameRoad(script, scenes)) {
            const std::string error = "the road went another way than the whole-game test's: scenes " + scenes.dump() +
                                      " in " + std::to_string(steps) + " frames";
            return state.SkipWithError(error.c_str());
        }
        state.SetIterationTime(times.totalSeconds());
    }
    times.report(state);
    if (renderer == OpenGl) driver.report(state, "driver_");
}

} // namespace

BENCHMARK(windowRoadFrames)
    ->Arg(Software)
    ->Arg(OpenGl)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
