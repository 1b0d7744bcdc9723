#!/usr/bin/env python3
"""Re-runs every content generator (tools/make_*.py, tools/make_*.sh) into a
temporary content folder and fails, naming the files, when anything it writes
differs from what is committed under content/.

    python3 tests/tools/check_generated.py [repo_root]
"""
import filecmp
import subprocess
import sys
import tempfile
from pathlib import Path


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
    return 0


if __name__ == "__main__":
    sys.exit(main())
