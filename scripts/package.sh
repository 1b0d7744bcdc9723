#!/usr/bin/env bash
# Sets up, builds the release game and its Debian package into build/, and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build
# Runs a step quietly into a log; on failure shows the whole log.
quiet() {
  local log=$1; shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: $*"
    exit 1
  fi
}
quiet build/configure.log cmake --preset release
quiet build/build.log cmake --build --preset release --target recycle-workshop rw_packaging_files
rm -f build/recycle-workshop_*.deb
quiet build/package.log cpack --config build/CPackConfig.cmake -B build
ls build/recycle-workshop_*.deb
