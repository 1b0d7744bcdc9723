#!/usr/bin/env python3
"""Fails when the man page's OPTIONS and the program's --help list different flags.

    python3 tests/tools/check_manpage.py PROGRAM MAN_PAGE
"""
import re
import subprocess
import sys
from pathlib import Path

FLAG = re.compile(r"--[a-z][a-z0-9-]*")


def help_flags(program):
    """The flags of --help's option column (its descriptions may name other flags)."""
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    flags = set()
    for line in out.splitlines():
        m = re.match(r"^\s+(-\S.*?)(\s{2,}|$)", line)
        if m:
            flags |= set(FLAG.findall(m[1]))
    return flags


def man_flags(page):
    """The flags of the tag lines (the line after each .TP) of the OPTIONS section."""
    lines = Path(page).read_text().splitlines()
    flags, in_options = set(), False
    for prev, line in zip([""] + lines, lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
        elif in_options and prev.startswith(".TP"):
            flags |= set(FLAG.findall(line.replace("\\-", "-")))
    return flags


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    listed, documented = help_flags(sys.argv[1]), man_flags(sys.argv[2])
    if not listed:
        print("--help lists no flags")
        return 1
    for what, flags in [("not in the man page", listed - documented), ("in the man page, not in --help",
                                                                          documented - listed)]:
        if flags:
            print(f"{what}: {' '.join(sorted(flags))}")
    if listed != documented:
        return 1
    print(f"{len(listed)} flags in both")
    return 0


if __name__ == "__main__":
    sys.exit(main())
