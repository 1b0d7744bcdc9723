#!/usr/bin/env bash
# Sets up, builds everything in release and runs every test (the window test under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release "$@"
