#!/usr/bin/env bash
# Names every C++ file of the repository that .clang-format would change; exits 1 if there is one.
# `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
drift=$(git ls-files -z -- '*.cpp' '*.hpp' '*.h' |
        xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run 2>&1 |
        sed -n 's/^\([^ :][^:]*\.\(cpp\|hpp\|h\)\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$drift" ]; then
  echo "Not in the declared format (.clang-format); run clang-format -i on:"
  echo "$drift" | sed 's/^/  /'
  exit 1
fi
echo "format: every C++ file as .clang-format declares"
