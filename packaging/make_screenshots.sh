#!/usr/bin/env bash
# Makes the metainfo's screenshots (packaging/screenshots/*.png, 640x361) from a
# headless run along the whole-game test's road. Needs a release build and
# rsvg-convert (librsvg2-bin). Re-run and look at them when the scenes change.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
RW_WHOLE_GAME_SCRIPT="$work/road.json" build/rw_tests --gtest_filter='WholeGame.*' >/dev/null
# name:frame, the frames of the road at which each picture is taken
for shot in menu:450 selection:740 gun:1250 spray:1700; do
  name=${shot%%:*} frame=${shot#*:}
  build/recycle-workshop --headless --online --settings "$work/settings-$name.json" --input "$work/road.json" \
    --frames "$frame" --screenshot-dir "$work/$name" >/dev/null
  png=$(printf '%s/%s/frame-%06d.png' "$work" "$name" "$frame")
  # rsvg scales a picture it embeds: half size, smooth.
  printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="640" height="361">
<image width="640" height="361" preserveAspectRatio="none" xlink:href="data:image/png;base64,%s"/></svg>' \
    "$(base64 -w0 "$png")" >"$work/$name.svg"
  rsvg-convert -o "packaging/screenshots/$name.png" "$work/$name.svg"
  echo "packaging/screenshots/$name.png"
done
