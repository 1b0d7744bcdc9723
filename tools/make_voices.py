#!/usr/bin/env python3
"""Speaks every spoken line in every language but English into
CONTENT_DIR/audio/<language>/<id>.ogg: the praise (praise_*), the level
instructions (instr_*), the grown-ups' gate's question (gate_question, said
without its number) and the numbers one to nine (num_*), which the gate says
after the question. The words come from content/strings/<language>.json of
this tree; English is spoken by tools/make_speech.sh into content/audio/.

Needs espeak-ng and sox with Ogg Vorbis (scripts/setup.sh installs them).
espeak-ng speaks the same for the same text, and sox's dither and Ogg stream
number are seeded (-R), so the clips come out the same byte for byte.

    python3 tools/make_voices.py [content_dir]      (default: content)
"""
import json
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
STRINGS = HERE.parent / "content" / "strings"

# espeak-ng's voice for each language's table; the Portuguese texts are Brazilian.
VOICES = {"de": "de", "fr": "fr-fr", "es": "es", "it": "it", "pt": "pt-br", "pl": "pl", "ru": "ru"}
SPOKEN = ("praise_", "instr_", "num_")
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
    # As the English praise: a bright female voice, raised a little by sox for
    # a younger sound; silence trimmed at both ends, soft edges; the peak at -3 dB
    # leaves room for the encoder, so the decoded clip stays below -1 dB.
    raw, trim = scratch / (out.stem + ".raw.wav"), scratch / (out.stem + ".trim.wav")
    subprocess.run(["espeak-ng", "-v", voice + "+f3", "-s", "150", "-p", "70", "-a", "150", "-w", str(raw), text],
                   check=True)
    subprocess.run(["sox", "-R", str(raw), "-r", "22050", "-c", "1", "-b", "16", str(trim), "gain", "-6",
                    "pitch", "250", "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%",
                    "reverse"], check=True)
    subprocess.run(["sox", "-R", str(trim), "-C", "3", str(out), "pad", "0.02", "0.05", "norm", "-3",
                    "fade", "t", "0.01", "-0", "0.04"], check=True)


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parent / "content"
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            sys.exit(f"make_voices.py needs {tool}: run scripts/setup.sh (or apt-get install espeak-ng sox "
                     "libsox-fmt-base)")
    languages = [l["code"] for l in json.loads((STRINGS / "languages.json").read_text())["languages"]]
    jobs = []
    for code in languages:
        if code == "en":
            continue
        if code not in VOICES:
            sys.exit(f"make_voices.py: no espeak-ng voice chosen for '{code}' (add it to VOICES)")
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
