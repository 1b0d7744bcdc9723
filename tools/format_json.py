#!/usr/bin/env python3
"""Compact, readable JSON for content/: the one layout the generators write.

A value goes on one line when it fits in WIDTH columns. Otherwise an object of
plain fields (a component, usually) packs its fields onto a few lines, and any
other value puts its members one per line, each laid out the same way. Arrays
of plain values (numbers, strings, booleans) always stay on one line, so no
number ever stands alone.
Keys keep their order, so the output depends on the data only.

    python3 tools/format_json.py [--all] [--check] [path ...]   (default: content/)

Without --all only files in the one-value-per-line layout are rewritten, so
hand-laid files are left as their authors wrote them. --check rewrites
nothing and fails naming the files that would change.
"""
import json
import sys
from pathlib import Path

WIDTH = 120
INDENT = "  "


def _inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _plain(v):
    return not isinstance(v, (dict, list))


def _flat(v):
    """An object whose members are plain values, plain arrays or small one-line objects."""
    return isinstance(v, dict) and all(
        _plain(x) or (isinstance(x, list) and all(_plain(y) for y in x))
        or (isinstance(x, dict) and all(_plain(y) for y in x.values())) for x in v.values())


def _lay(v, depth, prefix):
    """Lines for v; prefix (a key or nothing) goes before it on its first line."""
    pad = INDENT * depth
    one = _inline(v)
    if _plain(v) or not v or (isinstance(v, list) and all(_plain(x) for x in v)) \
            or len(pad) + len(prefix) + len(one) + 1 <= WIDTH:
        return [pad + prefix + one]
    if _flat(v):
        # Members packed onto a few lines, continuation lines under the first member.
        members = [_inline(k) + ": " + _inline(x) for k, x in v.items()]
        lines = [pad + prefix + "{" + members[0]]
        hang = " " * (len(pad) + len(prefix) + 1)
        for m in members[1:]:
            if len(lines[-1]) + 2 + len(m) + 2 <= WIDTH:
                lines[-1] += ", " + m
            else:
                lines[-1] += ","
                lines.append(hang + m)
        lines[-1] += "}"
        return lines
    if isinstance(v, dict):
        items = [(_inline(k) + ": ", x) for k, x in v.items()]
        opener, closer = "{", "}"
    else:
        items = [("", x) for x in v]
        opener, closer = "[", "]"
    lines = [pad + prefix + opener]
    for i, (p, x) in enumerate(items):
        sub = _lay(x, depth + 1, p)
        if i + 1 < len(items):
            sub[-1] += ","
        lines += sub
    lines.append(pad + closer)
    return lines


def dumps(v):
    """The file text for v, ending in a newline."""
    return "\n".join(_lay(v, 0, "")) + "\n"


def expanded(text):
    """True for the one-value-per-line layout: some line holds only a number."""
    for line in text.splitlines():
        s = line.strip().rstrip(",")
        if s and s[0] in "-0123456789":
            try:
                float(s)
                return True
            except ValueError:
                pass
    return False


def files(paths):
    for p in paths:
        p = Path(p)
        yield from sorted(p.rglob("*.json")) if p.is_dir() else [p]


def main(argv):
    every = "--all" in argv
    check = "--check" in argv
    paths = [a for a in argv if not a.startswith("--")] or \
        [Path(__file__).resolve().parent.parent / "content"]
    changed = []
    for path in files(paths):
        text = path.read_text(encoding="utf-8")
        if not every and not expanded(text):
            continue
        data = json.loads(text)
        out = dumps(data)
        assert json.loads(out) == data, f"{path}: layout changed the data"
        if out != text:
            changed.append(path)
            if not check:
                path.write_text(out, encoding="utf-8")
    for path in changed:
        print(("would change " if check else "rewrote ") + str(path))
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
