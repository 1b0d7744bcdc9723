#!/usr/bin/env bash
# The quick checks before a commit, on a warm build: the format and clang-tidy on the C++ files changed
# since BASE (default: the last commit; untracked files too), then the release build and the fast tests
# (everything but the monkey, torture, install, window and content-generator runs).
# `bash scripts/check.sh main` checks a branch's whole change. The full gate is scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD}

mapfile -t changed < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.hpp'
                         git ls-files --others --exclude-standard -- '*.cpp' '*.hpp'; } | sort -u)
status=0
if [ ${#changed[@]} -eq 0 ]; then
  echo "== no C++ file changed since $base"
else
  echo "== format (${#changed[@]} files)"
  clang-format --dry-run -Werror "${changed[@]}" || status=1
  tidy_build=build-clang
  [ -f "$tidy_build/compile_commands.json" ] || tidy_build=build
  # clang-tidy cannot read gcc's precompiled header, and a unity build names no source file of its own
  # (scripts/test.sh's release tree has both).
  if [ -f "$tidy_build/compile_commands.json" ] && grep -qE 'cmake_pch|/Unity/unity_' "$tidy_build/compile_commands.json"; then
    echo "== clang-tidy skipped: $tidy_build has a precompiled header or a unity build (cmake --preset clang, or -DRW_PCH=OFF -DRW_UNITY=OFF)"
    status=1
  elif [ -f "$tidy_build/compile_commands.json" ]; then
    echo "== clang-tidy ($tidy_build)"
    sources=()
    for f in "${changed[@]}"; do [[ $f == *.cpp ]] && sources+=("$f"); done
    # A changed header is checked through the files that include it, which a full run covers.
    [ ${#sources[@]} -eq 0 ] || python3 tools/run_tidy.py --build "$tidy_build" "${sources[@]}" || status=1
  else
    echo "== clang-tidy skipped: no build tree yet (cmake --preset release)"
  fi
fi

echo "== build and fast tests"
[ -f build/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
ctest --preset release -LE 'monkey|torture|install|window|content' --output-on-failure | tail -n 3 || status=1
exit $status
