// The whole-game test's road played in a real window (the game's own window
// backend in this process, under Xvfb as scripts/bench.sh runs everything),
// once on SDL's software renderer and once on OpenGL: the longest frame and
// the 99th percentile per scene, paced as bench::RoadClock says. A frame is
// all the window does for it: events, the game step, the drawing, texture
// uploads and the present. Its work is the processor time of the game's
// thread, as on the headless road. Where OpenGL is drawn on the processor
// (Mesa's llvmpipe), the driver's own rasterising threads stand in for a
// graphics processor: their time per frame is shown apart (driver_*), and
// the display server's is not counted.
#include "backends/headless/InputScript.hpp"
#include "backends/sdl/SdlBackend.hpp"
#include "engine/Runtime.hpp"
#include "game/Statics.hpp"

#include "RoadScript.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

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
