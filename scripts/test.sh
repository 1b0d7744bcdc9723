#!/usr/bin/env bash
# Sets up, checks the declared format, then builds and tests the game three ways with warnings as errors:
# release (the build the game runs from), address and undefined-behaviour sanitizers, and clang (with
# clang-tidy over the whole tree); then the web build in a real browser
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

status=0 passed=0 failed=0
# Each phase's heading, with the seconds since the script began.
phase() { echo "== $* (${SECONDS} s)"; }
# Adds a ctest log's "N% tests passed, F tests failed out of T" to the totals.
count() {
  local line t f
  line=$(grep -E 'tests failed out of [0-9]+' "$1" | tail -n 1) || return 0
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + t - f)) failed=$((failed + f))
}

phase "format"
bash tools/check_format.sh || status=1

for suite in release:build asan:build-asan clang:build-clang; do
  preset=${suite%%:*} dir=${suite#*:}
  mkdir -p "$dir"
  phase "$preset: build"
  # The tests' precompiled header and a unity build, except where clang-tidy reads the compile commands:
  # that tree compiles every file alone, so a file that forgets an include fails there.
  fast=ON
  [ "$preset" = clang ] && fast=OFF
  quiet "$dir/configure.log" cmake --preset "$preset" -DRW_WERROR=ON -DRW_PCH=$fast -DRW_UNITY=$fast
  quiet "$dir/build.log" cmake --build --preset "$preset"
  if [ "$preset" = clang ]; then
    phase "clang: clang-tidy"
    # Clean files are remembered outside the tree, so a warm run only checks what changed.
    python3 tools/run_tidy.py --build "$dir" >"$dir/tidy.log" 2>&1 || { cat "$dir/tidy.log"; status=1; }
    tail -n 1 "$dir/tidy.log"
  fi
  phase "$preset: test"
  # The sanitizers need not repeat the install and package tests (files and packaging, which release
  # checks), nor the checks of the source tree that no compiler changes; clang runs what a compiler can
  # change, not the long monkey and torture runs either.
  case $preset in
    asan) only=(-LE 'install|source') ;;
    clang) only=(-LE 'install|source|monkey|torture') ;;
    *) only=() ;;
  esac
  if ctest --preset "$preset" "${only[@]}" "$@" >"$dir/test.log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$dir/test.log"
  else
    # Everything but the lines of tests that passed: failures in full, then the summary.
    grep -vE '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$dir/test.log"
    status=1
  fi
  count "$dir/test.log"
done

# The web build, played in headless chromium against the release build above.
if [ $# -eq 0 ] && { [ "${CI:-}" = true ] || { command -v emcc >/dev/null && command -v chromium >/dev/null; }; }; then
  phase "web: build"
  mkdir -p build-web
  quiet build-web/install.log bash scripts/web.sh --install
  quiet build-web/web.log bash scripts/web.sh --build
  grep '^web page:' build-web/web.log || true
  phase "web: browser test"
  if node tests/web/browser_test.js >build-web/test.log 2>&1; then
    grep -E '^# (tests|pass|fail) ' build-web/test.log
  else
    cat build-web/test.log
    status=1
  fi
  p=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' build-web/test.log | tail -n 1)
  f=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' build-web/test.log | tail -n 1)
  passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0}))
fi
echo "total: $passed passed, $failed failed (${SECONDS} s)"
exit $status
