#!/usr/bin/env python3
"""Measures every shipped clip (content/audio and its language folders) as the
game decodes it and fails, naming the clips, when one lies more than 1 LU from
its class's loudness (tools/loudness.py), peaks over -1 dBFS or is silent.

    python3 tests/tools/check_loudness.py [repo_root]
"""
import math
import os
import sys
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import loudness  # noqa: E402


def measure(path):
    x, rate = loudness.decode(path)
    return path, loudness.integrated(x, rate), max(abs(v) for v in x)


def main():
    t = loudness.TARGETS
    if not t["voice"] >= t["effect"] + 3 >= t["music"] + 6:
        print(f"the voices must stand clearly above the effects, and those above the music: {t}")
        return 1
    clips = sorted((ROOT / "content" / "audio").rglob("*.ogg")) + sorted((ROOT / "content" / "audio").rglob("*.wav"))
    faults = []
    with ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for path, lufs, peak in pool.map(measure, clips):
            kind = loudness.clip_class(path.stem)
            rel = path.relative_to(ROOT / "content" / "audio")
            if lufs == float("-inf"):
                faults.append(f"{rel}: silent")
                continue
            if abs(lufs - t[kind]) > loudness.TOLERANCE:
                faults.append(f"{rel}: {lufs:.1f} LUFS, the {kind} clips are made to {t[kind]:.0f}")
            if peak > loudness.PEAK:
                faults.append(f"{rel}: peaks at {20 * math.log10(peak):.2f} dBFS, over -1")
    print(f"{len(clips)} clips measured")
    if faults:
        print("\n".join(faults))
        print("Re-run the generator that makes them (docs/audio.md).")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
