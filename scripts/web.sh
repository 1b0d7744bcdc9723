#!/usr/bin/env bash
# The game in a web browser. On Debian 12 this installs what is missing
# (emscripten, chromium for the browser test, the autotools helpers, the font
# subsetter), builds the libraries once into a cache (scripts/web/libs.sh),
# builds the page into build-web/page/ and serves it on 127.0.0.1.
#   bash scripts/web.sh            install, build and serve (the URL is printed; Ctrl+C stops it)
#   bash scripts/web.sh --build    install and build only
#   bash scripts/web.sh --install  install only
#   bash scripts/web.sh --test     install, build (the release build too), then play it in headless chromium
# RW_WEB_PORT chooses the port (default 8080); RW_WEB_JOBS the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:---serve}
case "$mode" in --serve|--build|--install|--test) ;; *) echo "usage: bash scripts/web.sh [--build|--install|--test]" >&2; exit 2;; esac

pkgs=(emscripten chromium autotools-dev dpkg-dev python3-fonttools librsvg2-bin fonts-dejavu-core
      nlohmann-json3-dev cmake ninja-build)
# A node from elsewhere, with its own npm, will do.
command -v npm >/dev/null || pkgs+=(npm)
bash scripts/setup.sh "${pkgs[@]}"
if [ "$mode" = --test ] || [ "$mode" = --install ]; then
  if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
fi
[ "$mode" = --install ] && exit 0

export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
RW_WEB_PREFIX=$(bash scripts/web/libs.sh | tail -n1)
export RW_WEB_PREFIX
mkdir -p build-web
jobs=${RW_WEB_JOBS:-$(nproc)}
if ! { cmake --preset web -DRW_WERROR=ON && cmake --build --preset web -j "$jobs"; } >build-web/build.log 2>&1; then
  cat build-web/build.log
  echo "FAILED: the web build (log: build-web/build.log)"
  exit 1
fi
grep '^web page:' build-web/build.log | tail -n1 || true

case "$mode" in
  --build) ;;
  --test)
    # The native release build plays the road first and draws the pictures the page is held to.
    bash scripts/setup.sh
    if ! { cmake --preset release && cmake --build --preset release -j "$jobs"; } >build-web/native.log 2>&1; then
      cat build-web/native.log
      echo "FAILED: the release build (log: build-web/native.log)"
      exit 1
    fi
    node tests/web/browser_test.js ;;
  --serve) exec /usr/bin/python3 scripts/web/serve.py build-web/page --port "${RW_WEB_PORT:-8080}" ;;
esac
