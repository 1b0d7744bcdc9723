#!/usr/bin/env bash
# Sets up, builds the release game into build/ and starts it; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target recycle-workshop
exec build/recycle-workshop "$@"
