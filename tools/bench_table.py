#!/usr/bin/env python3
"""Prints the performance figures from a Google Benchmark JSON file (medians of
the repetitions) as a table: figure | measured | goal | met. Exits 1 when a
figure misses its goal or is missing."""
import json
import sys


def main(path):
    with open(path) as f:
        data = json.load(f)
    median = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            median.setdefault(b["run_name"], {"error": b.get("error_message", "error")})
            continue
        median[b["run_name"]] = b

    def find(prefix):
        # Benchmarks with fixed repetitions carry them in their names.
        for name, b in median.items():
            if name == prefix or name.startswith(prefix + "/iterations:") or name.startswith(prefix + "/repeats:"):
                return b
        raise KeyError(prefix)

    def time(name):
        b = find(name)
        if "error" in b:
            raise KeyError(b["error"])
        return b["real_time"]

    def counter(name, key):
        b = find(name)
        if "error" in b:
            raise KeyError(b["error"])
        return b[key]

    def fastest_stamp(radius):
        # The brush on the widest vector path this processor has.
        runs = [n for n in median if n.startswith("circleStamp/%d/" % radius)]
        best = max(runs, key=lambda n: int(n.split("/")[2]))
        return time(best), median[best].get("label", "")

    def per_object(name, big, small):
        return (time("%s/%d" % (name, big)) / big) / (time("%s/%d" % (name, small)) / small)

    rows = []

    def figure(title, compute, goal, at_most=True, unit="x"):
        try:
            value, note = compute()
        except (KeyError, ValueError, ZeroDivisionError) as e:
            rows.append((title, "missing (%s)" % e, goal_text(goal, at_most, unit), "no"))
            return
        met = value <= goal if at_most else value >= goal
        shown = ("%.2f" % value) + ("x" if unit == "x" else " " + unit)
        if note:
            shown += " (%s)" % note
        rows.append((title, shown, goal_text(goal, at_most, unit), "yes" if met else "NO"))

    def goal_text(goal, at_most, unit):
        return ("<= " if at_most else ">= ") + ("%g" % goal) + ("x" if unit == "x" else " " + unit)

    for w, h in ((1280, 720), (1920, 1080)):
        figure("coverage count vs a vectorised read, %dx%d" % (w, h),
               lambda w=w, h=h: (time("coverageCount/%d/%d" % (w, h)) / time("plainRead/%d/%d" % (w, h)),
                                 find("coverageCount/%d/%d" % (w, h)).get("label", "")), 1.1)
    for r in (24, 64):
        def stamp(r=r):
            t, path = fastest_stamp(r)
            return time("cairoDiscHard/%d" % r) / t, path
        figure("circle stamp radius %d, times faster than cairo (no antialias)" % r, stamp, 5, at_most=False)
    figure("rubbing frame (20 px stroke + upload) vs the upload", lambda: (time("rubbingFrame") / time("uploadOnly"), ""), 1.5)
    figure("window start to first frame vs a bare SDL window",
           lambda: (counter("windowStart", "game_ms") / counter("windowStart", "bare_ms"),
                    "%.0f vs %.0f ms" % (counter("windowStart", "game_ms"), counter("windowStart", "bare_ms"))), 1.5)
    figure("screenshot (draw + PNG), ms per capture", lambda: (time("screenshotFrame"), ""), 10, unit="ms")
    figure("window memory above a bare SDL window",
           lambda: (counter("windowMemory", "extra_MB"),
                    "%.0f vs %.0f MB" % (counter("windowMemory", "game_MB"), counter("windowMemory", "bare_MB"))), 30,
           unit="MB")
    figure("headless whole game, most memory", lambda: (counter("headlessWholeGame", "peak_MB"), ""), 25, unit="MB")
    for name, what in (("framePieces", "frame"), ("loadPieces", "scene load")):
        figure("%s cost per object, 1,000 vs 100 objects" % what, lambda name=name: (per_object(name, 1000, 100), ""), 1.2)
        figure("%s cost per object, 10,000 vs 1,000 objects" % what, lambda name=name: (per_object(name, 10000, 1000), ""), 1.2)

    widths = [max(len(r[i]) for r in rows + [("figure", "measured", "goal", "met")]) for i in range(4)]
    line = lambda r: " | ".join(c.ljust(widths[i]) for i, c in enumerate(r))
    print(line(("figure", "measured", "goal", "met")))
    print("-|-".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 0 if all(r[3] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench.json"))
