// The work of every frame along the whole-game test's road (its gestures
// replayed as a headless input script), drawn by the shared drawing on the
// software renderer: the longest frame and the 99th percentile per scene,
// paced as bench::RoadClock says. A frame's work is the processor time of the
// thread that runs the game (the machine is shared: a busy neighbour stretches
// the wall time of any frame); the longest wall time is shown too.
#include "backends/headless/HeadlessBackend.hpp"
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Runtime.hpp"
#include "game/Statics.hpp"

#include "RoadScript.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

void roadFrames(benchmark::State& state) {
    const std::filesystem::path script = bench::roadScript();
    if (script.empty()) return state.SkipWithError("the whole-game test did not write its road");
    bench::FrameTimes times;
    for (auto _ : state) {
        times = {};
        game::resetStatics(); // a run before this one, in this process, left its level's choices
        headless::Options o;
        o.contentDir = RW_CONTENT_DIR;
        o.inputScript = script;
        o.online = bench::roadOnline(script);
        o.frames = bench::roadFrameCount(script);
        o.settingsFile = script.parent_path() / "road_settings.json";
        if (!bench::writeRoadSettings(script, o.settingsFile)) return state.SkipWithError("no settings file");
        std::unique_ptr<render::SoftwareTarget> target;
        std::unique_ptr<render::FrameRenderer> drawing;
        bench::RoadClock clock(times);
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
            clock.frameDone(rt.scenes().activeBuildIndex(), frameNo);
        });
        if (code != 0) return state.SkipWithError("the road did not play to its end");
        std::string line, lastLine;
        for (std::istringstream in(report.str()); std::getline(in, line);)
            if (!line.empty()) lastLine = line;
        const nlohmann::json result = nlohmann::json::parse(lastLine, nullptr, false);
        if (!result.is_object() || !bench::sameRoad(script, result.value("scenes", nlohmann::json())))
            return state.SkipWithError("the road went another way than the whole-game test's");
        state.SetIterationTime(times.totalSeconds());
    }
    times.report(state);
}

} // namespace

BENCHMARK(roadFrames)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
