#!/usr/bin/env bash
# Sets up, then builds and tests the game three ways with warnings as errors: release (the build the game
# runs from), address and undefined-behaviour sanitizers, and clang; then the web build in a real browser
# (tests/web) where its tools are installed, and always in CI (CI=true), which installs them. Prints one
# summary per suite and every failure in full. Extra arguments go to each ctest run (e.g. -R Scrub) and
# leave the browser out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Runs a step quietly into a log; on failure shows the whole log.
quiet() {
  local log=$1; shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: $*"
    exit 1
  fi
}

status=0
for suite in release:build asan:build-asan clang:build-clang; do
  preset=${suite%%:*} dir=${suite#*:}
  mkdir -p "$dir"
  echo "== $preset: build"
  quiet "$dir/configure.log" cmake --preset "$preset" -DRW_WERROR=ON
  quiet "$dir/build.log" cmake --build --preset "$preset"
  echo "== $preset: test"
  if ctest --preset "$preset" "$@" >"$dir/test.log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$dir/test.log"
  else
    # Everything but the lines of tests that passed: failures in full, then the summary.
    grep -vE '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$dir/test.log"
    status=1
  fi
done

# The web build, played in headless chromium against the release build above.
if [ $# -eq 0 ] && { [ "${CI:-}" = true ] || { command -v emcc >/dev/null && command -v chromium >/dev/null; }; }; then
  echo "== web: build"
  mkdir -p build-web
  quiet build-web/install.log bash scripts/web.sh --install
  quiet build-web/web.log bash scripts/web.sh --build
  grep '^web page:' build-web/web.log || true
  echo "== web: browser test"
  if node tests/web/browser_test.js >build-web/test.log 2>&1; then
    grep -E '^# (tests|pass|fail) ' build-web/test.log
  else
    cat build-web/test.log
    status=1
  fi
fi
exit $status
