#!/usr/bin/env python3
"""Runs clang-tidy (the checks in .clang-tidy) over the project's own C++ files, in parallel.

A file whose source, headers, compile command and tidy setup are unchanged since a clean run is not
checked again: the clean results are kept in a cache folder outside the build trees, so a warm run takes
seconds. Prints every warning and exits 1 when there is one.

  python3 tools/run_tidy.py [--build build-clang] [-j N] [FILE ...]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN = tuple(os.path.join(ROOT, d) + os.sep for d in ("src", "tests", "tools", "bench", "fuzz"))
TIDY = os.environ.get("CLANG_TIDY", "clang-tidy")


def file_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b"missing"


def headers_of(build, entry):
    """The headers ninja recorded for the entry's object file (empty before the first build)."""
    out = entry.get("output")
    if not out:
        args = entry.get("arguments") or shlex.split(entry.get("command", ""))
        out = args[args.index("-o") + 1] if "-o" in args[:-1] else None
    if not out:
        return []
    res = subprocess.run(["ninja", "-C", build, "-t", "deps", out], capture_output=True, text=True)
    return [l.strip() for l in res.stdout.splitlines()[1:] if l.startswith("    ")]


def key_of(build, entry, setup):
    # Paths are taken relative to the checkout, so a fresh clone elsewhere on the machine hits the cache too.
    h = hashlib.sha256(setup)
    h.update(entry.get("command", " ".join(entry.get("arguments", []))).replace(ROOT, "@").encode())
    headers = headers_of(build, entry)
    if not headers:
        return None  # nothing recorded yet: always check
    for p in [entry["file"]] + headers:
        p = os.path.normpath(os.path.join(entry["directory"], p))
        h.update(p.replace(ROOT, "@").encode())
        # System headers change with a package upgrade, which the tidy version line covers well enough.
        if p.startswith(ROOT + os.sep):
            h.update(file_bytes(p))
    return h.hexdigest()


def tidy(build, path):
    cmd = [TIDY, "-p", build, "--quiet", "--header-filter=^" + ROOT + "/(src|tests|tools|bench|fuzz)/", path]
    res = subprocess.run(cmd, capture_output=True, text=True)
    lines = [l for l in res.stdout.splitlines() if l.strip()]
    bad = any(": warning: " in l or ": error: " in l for l in lines) or res.returncode != 0
    return bad, "\n".join(lines) + ("\n" + res.stderr if res.returncode != 0 else "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-clang"))
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--cache", default=os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "recycle-workshop", "tidy"))
    ap.add_argument("files", nargs="*")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    try:
        with open(os.path.join(build, "compile_commands.json")) as f:
            entries = json.load(f)
    except OSError:
        sys.exit(f"run_tidy: no {build}/compile_commands.json: configure and build that tree first")
    wanted = {os.path.abspath(f) for f in a.files}
    entries = [e for e in entries if e["file"].startswith(OWN) and (not wanted or e["file"] in wanted)]
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
    setup = (file_bytes(os.path.join(ROOT, ".clang-tidy")) + version.encode() + file_bytes(__file__))
    os.makedirs(a.cache, exist_ok=True)

    def one(e):
        key = key_of(build, e, setup)
        stamp = os.path.join(a.cache, key) if key else None
        if stamp and os.path.exists(stamp):
            return e["file"], False, "", True
        bad, text = tidy(build, e["file"])
        if not bad and stamp:
            open(stamp, "w").close()
        return e["file"], bad, text, False

    failed = cached = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, a.j)) as ex:
        for path, bad, text, hit in ex.map(one, entries):
            cached += hit
            if bad:
                failed += 1
                print(text)
    print(f"clang-tidy: {len(entries)} files, {cached} unchanged since a clean run, {failed} with warnings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
