#!/usr/bin/env python3
"""Writes the game's string tables CONTENT_DIR/strings/<code>.json from the
translators' files po/<code>.po, one for every PO file. English is the source
(content/strings/en.json, edited by hand); a fuzzy or untranslated entry is
left out of its table, so the game shows the English text with one warning.
The build runs this whenever a PO file changes.

    python3 tools/make_strings.py [content_dir] [--po PO_DIR]   (defaults: content, po)
"""
import argparse
import json
import sys
from pathlib import Path

import po_files


def table_text(ids, texts):
    table = {"format": 1, "strings": {i: texts[i] for i in ids if i in texts}}
    return json.dumps(table, indent=2, ensure_ascii=False) + "\n"


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("content", nargs="?", default=str(po_files.ROOT / "content"))
    args.add_argument("--po", default=str(po_files.PO_DIR))
    a = args.parse_args()
    ids = list(po_files.english()[0])
    out = Path(a.content) / "strings"
    out.mkdir(parents=True, exist_ok=True)
    written = 0
    for po in sorted(Path(a.po).glob("*.po")):
        try:
            texts = po_files.translations(po)
        except ValueError as e:
            sys.exit(f"make_strings.py: {e}")
        target = out / f"{po.stem}.json"
        text = table_text(ids, texts)
        # Unchanged tables are left alone: the build may run on a read-only tree.
        if not target.is_file() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")
        written += 1
    print(f"{written} string tables")


if __name__ == "__main__":
    main()
