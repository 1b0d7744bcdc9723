#!/usr/bin/env bash
# Installs the Debian packages the build, the game, the package, the tests and the content generators
# (tools/make_*) need, when missing. Quiet unless something is installed or fails. Given package names,
# it does the same for those instead (scripts/web.sh).
set -euo pipefail
pkgs=("$@")
[ $# -gt 0 ] || pkgs=(cmake ninja-build g++ clang pkg-config python3
      libsdl2-dev libsdl2-image-dev libfreetype-dev libopusfile-dev libvorbis-dev zlib1g-dev fonts-dejavu-core nlohmann-json3-dev
      clang-format clang-tidy googletest libgtest-dev libbenchmark-dev libcairo2-dev xvfb xauth x11-utils
      espeak-ng sox libsox-fmt-base opus-tools libfontconfig-dev
      dpkg-dev debhelper lintian reuse librsvg2-bin desktop-file-utils appstream gettext
      libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
