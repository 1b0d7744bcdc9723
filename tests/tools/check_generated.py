#!/usr/bin/env python3
"""Re-runs every content generator (tools/make_*.py, tools/make_*.sh) into a
temporary content folder and fails, naming the files, when anything it writes
differs from what is committed under content/.

A clean result is remembered outside the tree (as clang-tidy's are, tools/run_tidy.py), keyed by every
file the generators read or write (tools/, po/, content/) and the versions of the programs they run: a
run on the same files with the same programs is not repeated. RW_GENERATED_CACHE=0 always re-makes.

    python3 tests/tools/check_generated.py [repo_root]
"""
import filecmp
import hashlib
import os
import subprocess
import sys
import tempfile
from pathlib import Path

# What the generators run; a new version may speak or encode otherwise.
PROGRAMS = [["espeak-ng", "--version"], ["sox", "--version"], ["opusenc", "--version"]]


def cache_key(root):
    h = hashlib.sha256(sys.version.encode())
    for cmd in PROGRAMS:
        try:
            h.update(subprocess.run(cmd, capture_output=True).stdout)
        except OSError:
            return None  # a generator will fail and say so
    for folder in ("tools", "po", "content"):
        for f in sorted(p for p in (root / folder).rglob("*") if p.is_file() and "__pycache__" not in p.parts):
            h.update(str(f.relative_to(root)).encode() + b"\0" + f.read_bytes() + b"\0")
    return h.hexdigest()


def cache_stamp(root):
    if os.environ.get("RW_GENERATED_CACHE") == "0":
        return None
    key = cache_key(root)
    base = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    return base / "recycle-workshop" / "generated" / key if key else None


def run(generator, out):
    cmd = [sys.executable if generator.suffix == ".py" else "bash", str(generator), str(out)]
    return subprocess.run(cmd, capture_output=True, text=True)


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    content = root / "content"
    generators = sorted((root / "tools").glob("make_*.py")) + sorted((root / "tools").glob("make_*.sh"))
    if not generators:
        print(f"no generators under {root / 'tools'}")
        return 1
    stamp = cache_stamp(root)
    if stamp and stamp.exists():
        print(f"{len(generators)} generators: the same files and programs as a clean run ({stamp.name[:12]})")
        return 0
    faults = []
    for gen in generators:
        with tempfile.TemporaryDirectory(prefix="rw_gen_") as tmp:
            out = Path(tmp)
            done = run(gen, out)
            if done.returncode != 0:
                faults.append(f"{gen.name} failed ({done.returncode}):\n{done.stderr.strip()}")
                continue
            written = sorted(p for p in out.rglob("*") if p.is_file())
            if not written:
                faults.append(f"{gen.name} wrote nothing into the folder it was given")
            for p in written:
                rel = p.relative_to(out)
                mine = content / rel
                if not mine.is_file():
                    faults.append(f"{gen.name}: content/{rel} is not committed")
                elif not filecmp.cmp(p, mine, shallow=False):
                    faults.append(f"{gen.name}: content/{rel} differs from what the generator writes")
            print(f"{gen.name}: {len(written)} files checked")
    if faults:
        print("\n".join(faults))
        print(f"{len(faults)} problem(s). Re-run the generator into content/ and commit the result, "
              "or fix the generator so it reproduces the committed file.")
        return 1
    if stamp:
        stamp.parent.mkdir(parents=True, exist_ok=True)
        stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
