#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 with its image and text
# libraries, freetype, zlib, and ogg, opus, opusfile and vorbis for the sound)
# for WebAssembly from Debian's source packages, into a cache folder outside
# every build tree. The folder is named after the packages' versions, the
# compiler's and this recipe's, so a machine builds them once and every later
# run (and CI on the same machine) reuses them. Prints the prefix (include/, lib/) on its last line.
#   RW_WEB_CACHE   the cache's parent folder (default ~/.cache/recycle-workshop/web-libs)
#   RW_WEB_JOBS    parallel compile jobs (default: the processors)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache_root=${RW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/recycle-workshop/web-libs}
jobs=${RW_WEB_JOBS:-$(nproc)}
# Raise when a recipe below changes: the cache folder's name moves with it.
recipe=2
packages=(libsdl2 libsdl2-image libsdl2-ttf freetype zlib libogg opus opusfile libvorbis)
export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
mkdir -p "$cache_root"

# A private apt state with one deb-src line for the archive this machine's apt
# already uses: the system's sources stay as they are.
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n1 || true)
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$uri" ] || { echo "web libs: no Debian archive in this machine's apt sources" >&2; exit 1; }
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] ${uri%% *} $codename main" >"$apt_dir/sources.list"
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
# The index is read again once a day: versions move only with point releases.
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
  apt-get "${apt_opts[@]}" -qq update >&2
fi
versions=""
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -V | tail -n1)
  [ -n "$v" ] || { echo "web libs: no source package $p" >&2; exit 1; }
  versions+="$p=$v "
done
key=$( { echo "$versions"; emcc --version | head -n1; echo "$recipe"; } | sha256sum | cut -c1-16)
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# An interrupted build goes on where it stopped: each finished library leaves a mark.
work="$cache_root/work-$key"
mkdir -p "$work/src" "$prefix/lib/pkgconfig" "$prefix/include"
echo "web libs: building ${versions}into $prefix" >&2
if [ ! -f "$work/src/.complete" ]; then
  rm -rf "$work/src" && mkdir -p "$work/src"
  ( cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "${packages[@]}" >"$work/source.log" 2>&1 ) || {
    cat "$work/source.log" >&2; exit 1; }
  touch "$work/src/.complete"
fi
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }

node_emulator="/usr/bin/node;--no-experimental-fetch"
cmake_lib() { # name source-dir cmake-args...
  local name=$1 src=$2; shift 2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$node_emulator" "$@"
  cmake --build "$work/build-$name" -j "$jobs"
  cmake --install "$work/build-$name"
}
autotools_lib() { # name source-dir configure-args...
  local name=$1 src=$2; shift 2
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$src/" 2>/dev/null || true
  mkdir -p "$work/build-$name"
  ( cd "$work/build-$name" &&
    EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig" emconfigure "$src/configure" --host=wasm32-unknown-emscripten --prefix="$prefix" \
      --disable-shared --enable-static "$@" &&
    emmake make -j "$jobs" && emmake make install )
}
# Each library logs to its own file, shown in full if it fails.
step() { # name function args...
  local name=$1; shift
  [ -f "$work/$name.done" ] && return 0
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log" >&2
    echo "web libs: $name failed (log: $work/$name.log)" >&2
    return 1
  fi
  touch "$work/$name.done"
  echo "web libs: $name done" >&2
}

zlib_build() { # zlib's CMake fails on the Debian tree: its own configure.
  local src; src=$(srcdir zlib)
  ( cd "$src" && CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install )
}
ogg_build() { cmake_lib ogg "$(srcdir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF; }
opus_build() { # opus's CMake fails here: autotools
  autotools_lib opus "$(srcdir opus)" --disable-doc --disable-extra-programs --disable-rtcd \
    --disable-intrinsics --disable-stack-protector --disable-hardening
}
sdl2_build() {
  cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_TESTS=OFF -DSDL_INSTALL_TESTS=OFF
}
freetype_build() {
  cmake_lib freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
opusfile_build() {
  autotools_lib opusfile "$(srcdir opusfile)" --disable-http --disable-examples --disable-doc
}
image_build() {
  cmake_lib image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
ttf_build() {
  cmake_lib ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}
vorbis_build() { # the decoder and vorbisfile; the encoder is built too, and left unlinked
  cmake_lib vorbis "$(srcdir libvorbis)" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
}

# Configure scripts are long chains of one compiler call at a time: the
# independent libraries configure side by side.
start=$SECONDS
pids=()
step zlib zlib_build & pids+=($!)
step ogg ogg_build & pids+=($!)
step opus opus_build & pids+=($!)
step sdl2 sdl2_build & pids+=($!)
wait_all() { local ok=0; for p in "${pids[@]}"; do wait "$p" || ok=1; done; pids=(); return $ok; }
wait_all
pids=()
step freetype freetype_build & pids+=($!)
step opusfile opusfile_build & pids+=($!)
step vorbis vorbis_build & pids+=($!)
step image image_build & pids+=($!)
wait_all
step ttf ttf_build & pids+=($!)
wait_all
echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "web libs: built in $((SECONDS - start)) s" >&2
echo "$prefix"
