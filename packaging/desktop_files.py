#!/usr/bin/env python3
"""Writes the desktop entry and the metainfo with their texts in every language
the game speaks, from the game's own string tables.

    python3 packaging/desktop_files.py SOURCE OUT_DIR

In the templates (packaging/*.desktop.in, *.metainfo.xml.in) "@id@" stands for
the text of that id: a desktop key `Key=@id@` becomes `Key=` the English text
plus one `Key[code]=` line per other language, and an XML element whose whole
text is "@id@" gets the English text followed by a copy with xml:lang per
language. A language without the text is left out, as the game shows English.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

APP_ID = "org.recycleworkshop.game"
PLACEHOLDER = re.compile(r"^@(\w+)@$")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def game_texts(source):
    """The languages in the game's order (English first) and their texts by id."""
    strings = Path(source) / "content" / "strings"
    codes = [l["code"] for l in json.loads((strings / "languages.json").read_text(encoding="utf-8"))["languages"]]
    return codes, {c: json.loads((strings / f"{c}.json").read_text(encoding="utf-8"))["strings"] for c in codes}


def english(texts, ident, where):
    if ident not in texts["en"]:
        sys.exit(f"{where}: no text '{ident}' in the English table")
    return texts["en"][ident]


def desktop(template, codes, texts):
    out = []
    for line in template.read_text(encoding="utf-8").splitlines():
        key, _, value = line.partition("=")
        m = PLACEHOLDER.match(value)
        if not m:
            out.append(line)
            continue
        out.append(f"{key}={english(texts, m[1], template.name)}")
        out += [f"{key}[{c}]={texts[c][m[1]]}" for c in codes[1:] if m[1] in texts[c]]
    return "\n".join(out) + "\n"


def metainfo(template, codes, texts):
    tree = ET.parse(template)
    for parent in list(tree.iter()):
        for pos in range(len(parent) - 1, -1, -1):
            child = parent[pos]
            m = PLACEHOLDER.match(child.text or "")
            if not m:
                continue
            child.text = english(texts, m[1], template.name)
            for n, c in enumerate(c for c in codes[1:] if m[1] in texts[c]):
                copy = ET.Element(child.tag, {**child.attrib, XML_LANG: c})
                copy.text = texts[c][m[1]]
                parent.insert(pos + 1 + n, copy)
    ET.indent(tree, "  ")
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(tree.getroot(), encoding="unicode") + "\n"


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    codes, texts = game_texts(source)
    packaging = source / "packaging"
    out.mkdir(parents=True, exist_ok=True)
    (out / f"{APP_ID}.desktop").write_text(desktop(packaging / f"{APP_ID}.desktop.in", codes, texts), encoding="utf-8")
    (out / f"{APP_ID}.metainfo.xml").write_text(
        metainfo(packaging / f"{APP_ID}.metainfo.xml.in", codes, texts), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
