#pragma once
// A figure measured as a ratio on a shared, noisy machine: the thing and its
// reference run in turn inside one benchmark, so both see the same load, and
// each repetition reports its own ratio (the median of those is the figure).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Runs `batch` of `measured` and `batch` of `reference` per iteration, which
// goes first taking turns (what ran before can warm or cool the caches).
// Counters: `<name>_ns` for each (per call) and "ratio" = measured / reference.
template <class Measured, class Reference>
void paired(benchmark::State& state, int batch, const std::string& measuredName, Measured&& measured,
            const std::string& referenceName, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    double m = 0, r = 0;
    bool measuredFirst = true;
    auto timed = [&](auto& f) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) f();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        double a, b;
        if (measuredFirst) a = timed(measured), b = timed(reference);
        else b = timed(reference), a = timed(measured);
        measuredFirst = !measuredFirst;
        m += a, r += b;
        state.SetIterationTime((a + b) / 1e9);
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    state.counters[measuredName + "_ns"] = m / calls;
    state.counters[referenceName + "_ns"] = r / calls;
    state.counters["ratio"] = r > 0 ? m / r : 0;
}

// The same for several things: one call of each per iteration, the first
// moving on by one each time; `between` (untimed) runs after each iteration.
// Returns each one's mean nanoseconds per call.
inline std::vector<double> inTurns(benchmark::State& state, const std::vector<std::function<void()>>& things,
                                   const std::function<void()>& between = {}) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> total(things.size(), 0);
    std::size_t first = 0;
    for (auto _ : state) {
        double all = 0;
        for (std::size_t k = 0; k < things.size(); ++k) {
            const std::size_t i = (first + k) % things.size();
            const auto t0 = Clock::now();
            things[i]();
            benchmark::ClobberMemory();
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            total[i] += ns, all += ns;
        }
        first = (first + 1) % things.size();
        state.SetIterationTime(all / 1e9);
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
    }
    for (double& t : total) t /= static_cast<double>(state.iterations());
    return total;
}

} // namespace bench
