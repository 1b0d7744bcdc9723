#!/usr/bin/env python3
"""Prints the performance figures from Google Benchmark JSON files (the
median of each benchmark's repetitions) as a table: figure | measured | goal |
met. Exits 1 when a figure misses its goal or is missing."""
import json
import os
import sys

# (figure, benchmark, how to read it, goal, at most?, unit, note)
#   how: a counter name, "time" (the benchmark's own time), or a pair of counters "a/b".
FIGURES = [
    ("coverage count vs a vectorised read, 1280x720", "coverageVsRead/1280/720", "ratio", 1.1, True, "x", "label"),
    ("coverage count vs a vectorised read, 1920x1080", "coverageVsRead/1920/1080", "ratio", 1.1, True, "x", "label"),
    ("circle stamp radius 24, times faster than cairo", "stampVsCairo/24", "ratio", 5, False, "x", "label"),
    ("circle stamp radius 64, times faster than cairo", "stampVsCairo/64", "ratio", 5, False, "x", "label"),
    ("rubbing frame (20 px stroke + upload) vs the upload", "rubbingVsUpload", "ratio", 1.5, True, "x", ""),
    ("circle stamp radius 24 along a moving stroke, vs cairo", "stampStrokeVsCairo/24", "ratio", 5, False, "x", "label"),
    ("circle stamp radius 64 along a moving stroke, vs cairo", "stampStrokeVsCairo/64", "ratio", 5, False, "x", "label"),
    ("window start vs a bare SDL window, software renderer", "windowStart/0", "game_ms/bare_ms", 1.25, True, "x", "ms"),
    ("window start vs a bare SDL window, OpenGL", "windowStart/1", "game_ms/bare_ms", 1.25, True, "x", "ms"),
    ("screenshot (draw + PNG), per capture", "screenshotFrame", "time", 10, True, "ms", ""),
    ("window memory above a bare window, software renderer", "windowMemory/0", "extra_MB", 10, True, "MB", "MB"),
    ("window memory above a bare window, OpenGL", "windowMemory/1", "extra_MB", 10, True, "MB", "MB"),
    ("a modal's dim, per frame", "modalDim", "dim_ms", 0.5, True, "ms", ""),
    ("a frame of 10,000 objects", "frameGrowth", "us_10000", 8000, True, "us", ""),
    ("headless whole game, most memory", "headlessWholeGame", "peak_MB", 25, True, "MB", ""),
    ("frame cost per object, 1,000 vs 100 objects", "frameGrowth", "per_object_1000_vs_100", 1.25, True, "x", ""),
    ("frame cost per object, 10,000 vs 1,000 objects", "frameGrowth", "per_object_10000_vs_1000", 1.25, True, "x", ""),
    ("scene load cost per object, 1,000 vs 100", "loadGrowth", "per_object_1000_vs_100", 1.25, True, "x", ""),
    ("scene load cost per object, 10,000 vs 1,000", "loadGrowth", "per_object_10000_vs_1000", 1.25, True, "x", ""),
]

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}


def medians(paths):
    out = {}
    benchmarks = []
    for path in paths:
        with open(path) as f:
            benchmarks += json.load(f)["benchmarks"]
    for b in benchmarks:
        name = b["run_name"]
        # Fixed repetitions, iterations and manual timing show in the name.
        base = name.split("/iterations:")[0].split("/repeats:")[0].split("/manual_time")[0]
        if b.get("error_occurred"):
            out.setdefault(base, {"error": b.get("error_message", "error")})
        elif b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median":
            out[base] = b
    return out


def scene_names():
    try:
        with open(os.path.join(os.path.dirname(__file__), "..", "content", "build.json")) as f:
            return json.load(f)["scenes"]
    except (OSError, KeyError, ValueError):
        return []


# The road benchmarks: (benchmark, where it is drawn).
ROADS = [("roadFrames", "headless"), ("windowRoadFrames/0", "window, software renderer"),
         ("windowRoadFrames/1", "window, OpenGL")]


def road_rows(found):
    """The longest frame and the 99th percentile of each scene on the whole-game road, for each road."""
    names = scene_names()
    rows = []
    for bench, where in ROADS:
        b = found.get(bench)
        if b is None or "error" in b:
            title = "whole-game road, %s: longest frame (99th percentile)" % where
            rows.append((title, "missing (%s)" % (b or {}).get("error", "not run"), "<= 16.7 ms", "NO"))
            continue
        for key in sorted((k for k in b if k.startswith("max_ms_")), key=lambda k: int(k[7:])):
            scene = int(key[7:])
            name = names[scene] if 0 <= scene < len(names) else str(scene)
            value, p99 = b[key], b.get("p99_ms_%d" % scene, 0)
            rows.append(("road frame, %s, scene %d (%s), of %d" % (where, scene, name, b.get("frames_%d" % scene, 0)),
                         "%.1f ms (99th: %.1f ms)" % (value, p99), "<= 16.7 ms", "yes" if value <= 16.7 else "NO"))
    return rows


def main(paths):
    found = medians(paths)
    rows = []
    for title, name, how, goal, at_most, unit, note in FIGURES:
        goal_text = ("<= " if at_most else ">= ") + "%g" % goal + ("x" if unit == "x" else " " + unit)
        b = found.get(name)
        if b is None or "error" in b:
            rows.append((title, "missing (%s)" % (b or {}).get("error", "not run"), goal_text, "NO"))
            continue
        if how == "time":
            value = b["real_time"] * UNIT_TO_MS[b.get("time_unit", "ns")]
        elif "/" in how:
            a, c = how.split("/")
            value = b[a] / b[c]
        else:
            value = b[how]
        shown = ("%.2f" if value < 100 else "%.0f") % value + ("x" if unit == "x" else " " + unit)
        if note == "label" and b.get("label"):
            shown += " (%s)" % b["label"]
        elif note == "ms":
            shown += " (%.0f vs %.0f ms)" % (b["game_ms"], b["bare_ms"])
        elif note == "MB":
            shown += " (%.0f vs %.0f MB)" % (b["game_MB"], b["bare_MB"])
        met = value <= goal if at_most else value >= goal
        rows.append((title, shown, goal_text, "yes" if met else "NO"))

    rows += road_rows(found)

    head = ("figure", "measured", "goal", "met")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(4)]
    line = lambda r: " | ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip()
    print(line(head))
    print("-|-".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 0 if all(r[3] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["build/bench.json"]))
