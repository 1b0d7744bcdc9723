#!/usr/bin/env bash
# Builds the release game and its benchmarks, runs every performance figure
# once (medians of repetitions; the window figures under Xvfb) and prints them
# next to their goals (docs/performance.md). Exits 1 if a goal is missed.
# Extra arguments go to rw_bench (e.g. --benchmark_repetitions=9).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
log=$(mktemp)
# Joined files, as the package builds the game: the figures are the shipped program's.
cmake --preset release -DRW_UNITY=ON >"$log" 2>&1 || { cat "$log"; rm -f "$log"; exit 1; }
rm -f "$log"
cmake --build --preset release -j "${JOBS:-4}" >build/bench-build.log 2>&1 || { cat build/bench-build.log; exit 1; }

# The figures only; `build/rw_bench` alone runs every benchmark (the parts one by one, each vector path).
filter='coverageVsRead|stampVsCairo|stampStrokeVsCairo|rubbingVsUpload|screenshotFrame|frameGrowth|loadGrowth'
filter+='|modalDim'
run=(build/rw_bench "--benchmark_filter=$filter" --benchmark_repetitions=9 --benchmark_min_time=0.1
     --benchmark_enable_random_interleaving=true
     --benchmark_report_aggregates_only=true --benchmark_out=build/bench.json --benchmark_out_format=json "$@")
# The processes and the road set their own repetitions and run apart: interleaved with the others,
# the benchmark library mixes up their counts of iterations.
whole=(build/rw_bench '--benchmark_filter=windowStart|windowMemory|headlessWholeGame|roadFrames|windowRoadFrames'
       --benchmark_report_aggregates_only=true --benchmark_out=build/bench-whole.json --benchmark_out_format=json)
# Always on a display of its own, so the window figures see the same environment every time.
for r in run whole; do
  declare -n cmd=$r
  xvfb-run -a -s '-screen 0 1400x900x24' "${cmd[@]}" >"build/bench-$r.log" 2>&1 || { tail -20 "build/bench-$r.log"; exit 1; }
done
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
status=0
python3 tools/bench_table.py build/bench.json build/bench-whole.json || status=1
# Size: the content, and the game installed (stripped) into a scratch prefix.
prefix=$(mktemp -d)
cmake --install build --prefix "$prefix" --strip >/dev/null
python3 tools/size_table.py content "$prefix" || status=1
rm -rf "$prefix"
# The web build against the native game, where it has been built (bash scripts/web.sh --test).
if [ -f build-web/page/index.html ] && [ -d tests/web/node_modules/puppeteer-core ]; then
  xvfb-run -a -s '-screen 0 1400x900x24' node bench/web_bench.js || status=1
fi
exit $status
