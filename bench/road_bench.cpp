// The work of every frame along the whole-game test's road (its gestures
// replayed as a headless input script), drawn by the shared drawing on the
// software renderer: the longest frame and the 99th percentile per scene.
// Frames are paced at 60 a second on the loading screen and just after each
// scene change, so work the game does between frames there gets the time it
// would have on a display; the rest run back to back. A frame's work is the
// processor time of the thread that runs the game (the machine is shared: a
// busy neighbour stretches the wall time of any frame); the longest wall time
// is shown too. The first frame is the start, a figure of its own.
#include "backends/headless/HeadlessBackend.hpp"
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Runtime.hpp"

#include "RoadScript.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void roadFrames(benchmark::State& state) {
    const std::filesystem::path script = bench::roadScript();
    if (script.empty()) return state.SkipWithError("the whole-game test did not write its road");
    bench::FrameTimes times;
    for (auto _ : state) {
        times = {};
        headless::Options o;
        o.contentDir = RW_CONTENT_DIR;
        o.inputScript = script;
        o.online = bench::roadOnline(script);
        o.frames = bench::roadFrameCount(script);
        o.settingsFile = script.parent_path() / "road_settings.json";
        if (!bench::writeRoadSettings(script, o.settingsFile)) return state.SkipWithError("no settings file");
        std::unique_ptr<render::SoftwareTarget> target;
        std::unique_ptr<render::FrameRenderer> drawing;
        double lastCpu = bench::threadCpuMs();
        auto last = Clock::now();
        int lastScene = -1, sinceChange = 0;
        std::ostringstream report;
        const int code = headless::run(o, report, [&](eng::Runtime& rt, int frameNo, bool) {
            const int w = static_cast<int>(std::lround(rt.screenSize().x)),
                      h = static_cast<int>(std::lround(rt.screenSize().y));
            if (!target) {
                target = std::make_unique<render::SoftwareTarget>(w, h);
                drawing = std::make_unique<render::FrameRenderer>(target->renderer(), RW_CONTENT_DIR);
            }
            drawing->draw(rt);
            SDL_RenderPresent(target->renderer());
            const auto now = Clock::now();
            const int scene = rt.scenes().activeBuildIndex();
            sinceChange = scene == lastScene ? sinceChange + 1 : 0;
            lastScene = scene;
            const double wall = std::chrono::duration<double, std::milli>(now - last).count();
            const double cpu = bench::threadCpuMs() - lastCpu;
            if (frameNo > 1) times.add(scene, cpu, wall);
            if (scene == 0 || sinceChange < 30) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
            last = Clock::now();
            lastCpu = bench::threadCpuMs();
        });
        if (code != 0) return state.SkipWithError("the road did not play to its end");
        // A road that stalls in one scene would time only that scene's frames.
        std::string line, lastLine;
        for (std::istringstream in(report.str()); std::getline(in, line);)
            if (!line.empty()) lastLine = line;
        const nlohmann::json result = nlohmann::json::parse(lastLine, nullptr, false);
        if (!result.is_object() || result.value("scenes", nlohmann::json()) != bench::roadJson(script)["scenes"])
            return state.SkipWithError("the road went another way than the whole-game test's");
        state.SetIterationTime(times.totalSeconds());
    }
    times.report(state);
}

} // namespace

BENCHMARK(roadFrames)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
