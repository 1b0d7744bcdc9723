#pragma once
// The whole-game test's road as a headless input script, and the work of each
// frame along it grouped by scene.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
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
    void add(int scene, double ms, double wallMs) {
        byScene_[scene].push_back(ms);
        all_.push_back(ms);
        total_ += wallMs;
        wallMax_ = std::max(wallMax_, wallMs);
    }
    double totalSeconds() const { return total_ / 1000; }
    bool empty() const { return all_.empty(); }
    // Counters: max_ms and p99_ms over all frames, and max_ms_<scene>, p99_ms_<scene> for each scene.
    void report(benchmark::State& state) const {
        put(state, "", all_);
        state.counters["wall_max_ms"] = wallMax_;
        for (const auto& [scene, ms] : byScene_) {
            std::string suffix = "_";
            suffix += std::to_string(scene); // not "_" + ...: a false -Wrestrict in GCC 12
            put(state, suffix, ms);
        }
    }

private:
    static void put(benchmark::State& state, const std::string& suffix, std::vector<double> ms) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        const std::size_t at = std::min(ms.size() - 1, static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.99));
        state.counters["max_ms" + suffix] = ms.back();
        state.counters["p99_ms" + suffix] = ms[at];
        state.counters["frames" + suffix] = static_cast<double>(ms.size());
    }
    std::map<int, std::vector<double>> byScene_;
    std::vector<double> all_;
    double total_ = 0, wallMax_ = 0;
};

} // namespace bench
