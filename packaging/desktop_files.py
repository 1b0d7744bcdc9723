#!/usr/bin/env python3
"""Writes the desktop entry and the metainfo with their texts in every language
the game speaks, from the English files in packaging/ and the translators' PO
files (po/<code>.po, contexts "desktop:<Key>" and "metainfo:<kind>", which
tools/translations.py takes from the same English files).

    python3 packaging/desktop_files.py SOURCE OUT_DIR

A desktop key gets one `Key[code]=` line per language that translates it; a
metainfo name, summary, description paragraph or item, caption or release
note is followed by a copy with xml:lang per language. An untranslated or fuzzy
text is left out, so that language shows the English one.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

APP_ID = "org.recycleworkshop.game"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def game_texts(source):
    """The game's languages after English, in its order, and each one's translations
    by (context, English text)."""
    sys.path.insert(0, str(Path(source) / "tools"))
    import po_files
    codes = [c for c in po_files.language_codes() if c != "en"]
    texts = {}
    for code in codes:
        po = Path(source) / "po" / f"{code}.po"
        entries = po_files.read(po) if po.is_file() else []
        texts[code] = {(e.context, e.msgid): e.translation() for e in entries[1:]
                       if not e.obsolete and e.translation()}
    return codes, texts


def clean(text):
    return " ".join((text or "").split())


def desktop(template, codes, texts):
    out = []
    for line in template.read_text(encoding="utf-8").splitlines():
        out.append(line)
        key, sep, value = line.partition("=")
        if sep and not line.startswith("#"):
            out += [f"{key}[{c}]={texts[c][(f'desktop:{key}', value)]}" for c in codes
                    if (f"desktop:{key}", value) in texts[c]]
    return "\n".join(out) + "\n"


def metainfo(template, codes, texts):
    tree = ET.parse(template)
    root = tree.getroot()
    kinds = {id(e): "name" for e in root.findall("name")}
    kinds.update({id(e): "summary" for e in root.findall("summary")})
    kinds.update({id(e): "description" for e in root.iterfind("description/p")})
    kinds.update({id(e): "description" for e in root.iterfind("description/*/li")})
    kinds.update({id(e): "caption" for e in root.iter("caption")})
    kinds.update({id(e): "release" for e in root.iterfind("releases/release/description/p")})
    for parent in list(root.iter()):
        for pos in range(len(parent) - 1, -1, -1):
            child = parent[pos]
            if id(child) not in kinds:
                continue
            key = (f"metainfo:{kinds[id(child)]}", clean("".join(child.itertext())))
            for n, c in enumerate(c for c in codes if key in texts[c]):
                copy = ET.Element(child.tag, {**child.attrib, XML_LANG: c})
                copy.text = texts[c][key]
                parent.insert(pos + 1 + n, copy)
    ET.indent(tree, "  ")
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(root, encoding="unicode") + "\n"


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    codes, texts = game_texts(source)
    packaging = source / "packaging"
    out.mkdir(parents=True, exist_ok=True)
    (out / f"{APP_ID}.desktop").write_text(desktop(packaging / f"{APP_ID}.desktop", codes, texts), encoding="utf-8")
    (out / f"{APP_ID}.metainfo.xml").write_text(
        metainfo(packaging / f"{APP_ID}.metainfo.xml", codes, texts), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
