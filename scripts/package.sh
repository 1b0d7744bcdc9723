#!/usr/bin/env bash
# Sets up, then builds the Debian package (debian/, with dpkg-buildpackage) from a `git archive` of the
# tracked files, and puts the .deb and that source archive into build/ (or the folder given); prints the
# package's path. Files git does not track are not packaged; changes to tracked files are, with a note.
# Two runs on the same commit give byte-identical packages: the dates inside are the last commit's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
out=$(realpath -m "${1:-build}")
version=$(dpkg-parsechangelog -S Version)
# The tracked files as they are now: the last commit itself when nothing has changed.
tree=$(git -c user.name=package -c user.email=package@localhost stash create)
[ -n "$tree" ] && echo "note: packaging changes that are not committed"
tree=${tree:-HEAD}
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
work="$out/package"
rm -rf "$work"
mkdir -p "$work"
source_archive="$out/recycle-workshop_$version.tar.gz"
git archive --format=tar.gz --prefix="recycle-workshop-$version/" -o "$source_archive" "$tree"
tar -xzf "$source_archive" -C "$work"
# No debug-symbols package, so no debug information to make only to strip it; at most six compilers at once.
if ! (cd "$work/recycle-workshop-$version" &&
      DEB_CXXFLAGS_STRIP="-g ${DEB_CXXFLAGS_STRIP:-}" \
      DEB_BUILD_OPTIONS="noautodbgsym parallel=6 ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b --no-sign) \
    >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAILED: dpkg-buildpackage (log: $work/build.log)"
  exit 1
fi
rm -f "$out"/recycle-workshop_*.deb
mv "$work"/recycle-workshop_*.deb "$out/"
rm -rf "$work/recycle-workshop-$version"
ls "$out"/recycle-workshop_*.deb
