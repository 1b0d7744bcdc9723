#!/usr/bin/env python3
"""Speaks every spoken line in every language but English into
CONTENT_DIR/audio/<language>/<id>.ogg: the praise (praise_*), the level
instructions (instr_*) and the truck's caption (plastic_truck), the grown-ups' gate's title (gate_title) and question
(gate_question, said without its number) and the numbers one to nine (num_*),
which follow the question. The words come from content/strings/<language>.json of
this tree; English is spoken by tools/make_speech.sh into content/audio/.

Needs espeak-ng, sox and opusenc (scripts/setup.sh installs them); the clips are
Ogg Opus. espeak-ng speaks the same for the same text, sox's dither is seeded (-R)
and each clip's stream number is fixed, so the clips come out the same byte for byte.

    python3 tools/make_voices.py [content_dir]      (default: content)
"""
import json
import shutil
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import loudness  # noqa: E402
STRINGS = HERE.parent / "content" / "strings"

# espeak-ng's voice for each language's table; the Portuguese texts are Brazilian.
VOICES = {"de": "de", "fr": "fr-fr", "es": "es", "it": "it", "pt": "pt-br", "pl": "pl", "ru": "ru",
          "nl": "nl", "uk": "uk", "tr": "tr", "sv": "sv"}
SPOKEN = ("praise_", "instr_", "num_", "gate_title", "plastic_truck")
# Whole sentences, said a little slower.
SLOW = ("instr_", "gate_", "plastic_truck")
GATE = "gate_question"
NUMBER = "{number}"


def spoken_lines(table):
    lines = {k: v for k, v in table.items() if k.startswith(SPOKEN)}
    question = table[GATE]
    if not question.endswith(NUMBER):
        sys.exit(f"make_voices.py: {GATE} must end with {NUMBER}, so the number's clip can follow it: {question!r}")
    lines[GATE] = question[: -len(NUMBER)].rstrip()
    # No-break spaces (French punctuation) read as spaces.
    return {k: v.replace("\u00a0", " ") for k, v in lines.items()}


def speak(voice, text, out, scratch):
    # As the English clips: a bright female voice, raised a little by sox for
    # a younger sound, whole sentences a little slower; silence trimmed at both
    # ends, soft edges; then brought to the voices' loudness (tools/loudness.py),
    # its peak held under -1 dB.
    speed = "135" if out.stem.startswith(SLOW) else "150"
    raw, trim = scratch / (out.stem + ".raw.wav"), scratch / (out.stem + ".trim.wav")
    subprocess.run(["espeak-ng", "-v", voice + "+f3", "-s", speed, "-p", "70", "-a", "150", "-w", str(raw), text],
                   check=True)
    subprocess.run(["sox", "-R", str(raw), "-r", "22050", "-c", "1", "-b", "16", str(trim), "gain", "-6",
                    "pitch", "250", "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%",
                    "reverse"], check=True)
    shaped = scratch / (out.stem + ".wav")
    subprocess.run(["sox", "-R", str(trim), str(shaped), "pad", "0.02", "0.05", "norm", "-3",
                    "fade", "t", "0.01", "-0", "0.04"], check=True)
    opus(shaped, out)


def opus(wav, out):
    # Opus at 16 kb/s: speech stays clear and a clip is a few kilobytes (Vorbis's
    # own headers alone are larger). A fixed stream number per clip keeps the
    # output the same byte for byte.
    serial = zlib.crc32(out.name.encode()) & 0x7FFFFFFF
    loudness.opus_fitted("voice", wav, out, 16, serial)


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parent / "content"
    for tool in ("espeak-ng", "sox", "opusenc"):
        if not shutil.which(tool):
            sys.exit(f"make_voices.py needs {tool}: run scripts/setup.sh (or apt-get install espeak-ng sox "
                     "opus-tools)")
    languages = [l["code"] for l in json.loads((STRINGS / "languages.json").read_text())["languages"]]
    jobs = []
    for code in languages:
        if code == "en":
            continue
        if code not in VOICES:
            # A language may come without voices: the game then says the English clips.
            print(f"make_voices.py: no espeak-ng voice for '{code}' in VOICES; it speaks with the English clips")
            continue
        table = json.loads((STRINGS / f"{code}.json").read_text(encoding="utf-8"))["strings"]
        folder = content / "audio" / code
        folder.mkdir(parents=True, exist_ok=True)
        jobs += [(VOICES[code], text, folder / f"{id}.ogg") for id, text in sorted(spoken_lines(table).items())]
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(max_workers=4) as pool:
        scratch = Path(tmp)
        for i, job in enumerate(jobs):
            (scratch / str(i)).mkdir()
        done = list(pool.map(lambda ij: speak(*ij[1], scratch / str(ij[0])), enumerate(jobs)))
    print(f"{len(done)} clips in {len(languages) - 1} languages")


if __name__ == "__main__":
    main()
