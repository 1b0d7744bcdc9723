#!/usr/bin/env python3
"""Prints the size figures: the content the game needs in one language, what
each further language adds, and the installed game in one language (an install
into PREFIX). Same table as bench_table.py; exits 1 when a goal is missed.

    python3 tools/size_table.py CONTENT_DIR PREFIX
"""
import json
import pathlib
import sys

KB, MB = 1000, 1000 * 1000


def main(content, prefix):
    codes = [l["code"] for l in json.loads((content / "strings/languages.json").read_text())["languages"]]
    others = [c for c in codes if c != "en"]

    def language_of(rel):  # the language a content file belongs to, or None
        parts = rel.parts
        if len(parts) >= 3 and parts[0] == "audio" and parts[1] in others:
            return parts[1]
        if len(parts) == 2 and parts[0] == "strings" and rel.stem in others:
            return rel.stem
        return None

    def sizes(root):
        base, extra = 0, {c: 0 for c in others}
        for f in root.rglob("*"):
            if f.is_file():
                rel = f.relative_to(root)
                lang = language_of(rel.relative_to("share/recycle-workshop")) \
                    if rel.parts[:2] == ("share", "recycle-workshop") else language_of(rel)
                if lang:
                    extra[lang] += f.stat().st_size
                else:
                    base += f.stat().st_size
        return base, extra

    base, extra = sizes(content)
    installed, _ = sizes(prefix)
    worst = max(extra, key=extra.get)
    rows = [
        ("content for the game in one language", "%.0f KB" % (base / KB), "<= 1000 KB", base <= MB),
        ("content each further language adds (largest: %s)" % worst, "%.0f KB" % (extra[worst] / KB), "<= 150 KB",
         extra[worst] <= 150 * KB),
        ("installed game in one language (stripped)", "%.2f MB" % (installed / MB), "<= 3 MB", installed <= 3 * MB),
    ]
    for title, shown, goal, met in rows:
        print(" | ".join((title, shown, goal, "yes" if met else "NO")))
    return 0 if all(r[3] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
