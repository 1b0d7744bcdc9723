#!/usr/bin/env bash
# Speaks the praise phrases into CONTENT_DIR/audio/praise_N.ogg, and the level
# instructions, the truck's caption and the grown-ups' gate title into their own
# clips (Ogg Opus), each brought to the voices' loudness (tools/loudness.py).
# Needs espeak-ng, sox and opusenc (scripts/setup.sh installs them).
#   tools/make_speech.sh [content_dir]      (default: content)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../content}/audio"

for tool in espeak-ng sox opusenc; do
  if ! command -v "$tool" >/dev/null; then
    echo "make_speech.sh needs $tool: run scripts/setup.sh (or apt-get install espeak-ng sox opus-tools)" >&2
    exit 1
  fi
done
mkdir -p "$out"

# Index = position in the game's praise list. 11 is said when a whole task is
# finished, so it stays cheerful.
phrases=(
  "Yay!"
  "Wow!"
  "Good job!"
  "Great!"
  "Well done!"
  "Awesome!"
  "Super!"
  "Excellent!"
  "Fantastic!"
  "Nice!"
  "Cool!"
  "You did it!"
)

# What each screen asks for, said when it shows and again from its speaker
# button; and the gate's title, said when a grown-up is needed. The clip names
# are the ids of these texts (content/strings/en.json).
spoken=(
  "instr_grinder|Put the pieces in the grinder!"
  "instr_tooldrag|Carry the boxes and fill the truck!"
  "instr_gun|Build the water gun and paint it!"
  "instr_horse|Touch the animals on the farm!"
  "instr_plastic|Sort the waste into the bins!"
  "instr_scrub|Rub the mud off the car!"
  "instr_melt|Pour the plastic into the bowl, then light the fire!"
  "instr_fill|Start the belt, then fill the boxes!"
  "plastic_truck|The truck is here! Put the buckets on it."
  "gate_title|For grown-ups!"
)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A bright female voice; pitch raised a little more by sox for a younger
# sound. Silence trimmed at both ends, soft edges, then the voices' loudness
# with the peak under -1 dB. -R seeds sox's dither and each clip's Opus stream
# number is its name's checksum, so the clips come out the same byte for byte.
say() { # name speed text
  espeak-ng -v en-us+f3 -s "$2" -p 70 -a 150 -w "$tmp/raw.wav" "$3"
  sox -R "$tmp/raw.wav" -r 22050 -c 1 -b 16 "$tmp/trim.wav" gain -6 \
    pitch 250 \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  sox -R "$tmp/trim.wav" "$tmp/shaped.wav" pad 0.02 0.05 norm -3 fade t 0.01 -0 0.04
  python3 "$here/loudness.py" opus voice "$tmp/shaped.wav" "$out/$1.ogg" 16 "$(printf '%s' "$1" | cksum | cut -d' ' -f1)"
  echo "$1: $3"
}
for i in "${!phrases[@]}"; do
  say "praise_$i" 150 "${phrases[$i]}"
done
# Instructions a little slower: a whole sentence for a small listener.
for line in "${spoken[@]}"; do
  say "${line%%|*}" 135 "${line#*|}"
done
