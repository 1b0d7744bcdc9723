#pragma once
// The whole-game test's road as a headless input script, and the work of each
// frame along it grouped by scene.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace bench {

// Written once per run by the whole-game test; empty when it could not be.
inline std::filesystem::path roadScript() {
#ifdef RW_TESTS_BINARY
    static const std::filesystem::path file = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("rw_bench_road_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::filesystem::path road = dir / "road.json";
        const std::string command = "RW_WHOLE_GAME_SCRIPT='" + road.string() +
                                    "' '" RW_TESTS_BINARY "' --gtest_filter='WholeGame.From*' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 && std::filesystem::exists(road) ? road : std::filesystem::path{};
    }();
    return file;
#else
    return {};
#endif
}

inline nlohmann::json roadJson(const std::filesystem::path& script) {
    std::ifstream in(script);
    return nlohmann::json::parse(in, nullptr, false);
}
inline int roadFrameCount(const std::filesystem::path& script) { return roadJson(script).value("frames", 0); }
inline bool roadOnline(const std::filesystem::path& script) { return roadJson(script).value("online", false); }
// Writes what a grown-up had set before the road began (its consent) to `file`; false if it could not.
inline bool writeRoadSettings(const std::filesystem::path& script, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << roadJson(script).value("settings", nlohmann::json::object()).dump() << "\n";
    return static_cast<bool>(out.flush());
}

// Processor time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of work per frame, by the scene active at its end.
class FrameTimes {
public:
    void add(int scene, long frame, double ms, double wallMs) {
        byScene_[scene].push_back(ms);
        auto& [longest, at] = worst_[scene];
        if (ms >= longest) longest = ms, at = frame;
        all_.push_back(ms);
        total_ += wallMs;
        wallMax_ = std::max(wallMax_, wallMs);
    }
    double totalSeconds() const { return total_ / 1000; }
    bool empty() const { return all_.empty(); }
    // Counters: max_ms and p99_ms over all frames, and max_ms_<scene>, p99_ms_<scene> for each scene,
    // with worst_frame_<scene>, the road's frame that took longest there; each name after `prefix`.
    void report(benchmark::State& state, const std::string& prefix = "") const {
        put(state, prefix, "", all_);
        if (prefix.empty()) state.counters["wall_max_ms"] = wallMax_;
        for (const auto& [scene, ms] : byScene_) {
            std::string suffix = "_";
            suffix += std::to_string(scene); // not "_" + ...: a false -Wrestrict in GCC 12
            put(state, prefix, suffix, ms);
            state.counters[prefix + "worst_frame" + suffix] = static_cast<double>(worst_.at(scene).second);
        }
    }

private:
    static void put(benchmark::State& state, const std::string& prefix, const std::string& suffix,
                    std::vector<double> ms) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        const std::size_t at = std::min(ms.size() - 1, static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.99));
        state.counters[prefix + "max_ms" + suffix] = ms.back();
        state.counters[prefix + "p99_ms" + suffix] = ms[at];
        state.counters[prefix + "frames" + suffix] = static_cast<double>(ms.size());
    }
    std::map<int, std::vector<double>> byScene_;
    std::map<int, std::pair<double, long>> worst_; // the longest frame and its number
    std::vector<double> all_;
    double total_ = 0, wallMax_ = 0;
};

// Times the frames of a road one after another: call frameDone() after each.
// Frames are paced at 60 a second on the loading screen (scene 0) and for 30
// frames after each change, so work done between frames there gets the time a
// display would give it; the rest run back to back. The first frame is the
// start, a figure of its own, and is left out.
class RoadClock {
public:
    // With RW_ROAD_TRACE=FILE, every frame's number, scene, work and wall time go there, one line each.
    explicit RoadClock(FrameTimes& times) : times_(times) {
        if (const char* file = std::getenv("RW_ROAD_TRACE")) trace_.reset(std::fopen(file, "a"));
    }
    // Optional: the frame's work starts here, not at the last frameDone().
    void frameStarts() { lastCpu_ = threadCpuMs(); }
    void frameDone(int scene, long frame) {
        const auto now = Clock::now();
        const double cpu = threadCpuMs() - lastCpu_;
        const double wall = std::chrono::duration<double, std::milli>(now - last_).count();
        sinceChange_ = scene == lastScene_ ? sinceChange_ + 1 : 0;
        lastScene_ = scene;
        if (frame > 1) times_.add(scene, frame, cpu, wall);
        if (trace_) std::fprintf(trace_.get(), "%ld %d %.3f %.3f\n", frame, scene, cpu, wall);
        if (scene == 0 || sinceChange_ < 30) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        last_ = Clock::now();
        lastCpu_ = threadCpuMs();
    }

private:
    using Clock = std::chrono::steady_clock;
    FrameTimes& times_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace_{nullptr, &std::fclose};
    Clock::time_point last_ = Clock::now();
    double lastCpu_ = threadCpuMs();
    int lastScene_ = -1, sinceChange_ = 0;
};

// False when a road went another way than the whole-game test's (`scenes`: the build indexes entered):
// a road that stalls in one scene would time only that scene's frames.
inline bool sameRoad(const std::filesystem::path& script, const nlohmann::json& scenes) {
    return scenes == roadJson(script)["scenes"];
}

} // namespace bench
