#!/usr/bin/env python3
"""The translators' files in po/: the template and one PO file per language.

    python3 tools/translations.py update   the template from content/strings/en.json (its texts and
                                           notes) and packaging/, then every PO file merged with it
                                           (msgmerge: a changed English text marks its translation fuzzy)
    python3 tools/translations.py import   texts added or changed in the JSON tables
                                           (content/strings/<code>.json) carried into po/<code>.po;
                                           a table without a PO file gets one
    python3 tools/translations.py sync     import, update, then the tables made again (tools/make_strings.py)
    python3 tools/translations.py check    fails, naming the fault, unless the template is up to date,
                                           every PO file is merged with it and passes msgfmt --check,
                                           every English id has a note, and every language listed in
                                           languages.json has its PO file

Needs gettext (msgmerge, msgcat, msgfmt; scripts/setup.sh installs it).
"""
import json
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

import po_files
from po_files import Entry

DESKTOP = po_files.ROOT / "packaging" / "org.recycleworkshop.game.desktop"
METAINFO = po_files.ROOT / "packaging" / "org.recycleworkshop.game.metainfo.xml"
DESKTOP_KEYS = {
    "Name": "The desktop entry's name of the game (application menus). Usually kept as it is.",
    "GenericName": "The desktop entry's kind of program, shown beside the name in application menus. About 30 letters.",
    "Comment": "The desktop entry's one-line description (a tooltip in application menus). About 50 letters.",
    "Keywords": "The desktop entry's search words, each followed by a semicolon (;). Keep the semicolons, no spaces.",
}
HEADER = [
    "# The texts of Recycle Workshop, for translators. The template is made by",
    "# tools/translations.py update from content/strings/en.json and packaging/.",
    "# A new language: msginit --no-translator --locale=xx -i po/recycle-workshop.pot -o po/xx.po,",
    "# then one line in content/strings/languages.json (docs/content-format.md).",
]
HEADER_FIELDS = {
    "Project-Id-Version": "recycle-workshop",
    "Report-Msgid-Bugs-To": "",
    "PO-Revision-Date": "YEAR-MO-DA HO:MI+ZONE",
    "Last-Translator": "",
    "Language-Team": "",
    "Language": "",
    "MIME-Version": "1.0",
    "Content-Type": "text/plain; charset=UTF-8",
    "Content-Transfer-Encoding": "8bit",
}


def fail(text):
    sys.exit(f"translations.py: {text}")


def need_gettext():
    for tool in ("msgmerge", "msgcat", "msgfmt"):
        if not shutil.which(tool):
            fail(f"needs {tool}: run scripts/setup.sh (or apt-get install gettext)")


def header_entry(fields):
    return Entry(msgid="", msgstr="".join(f"{k}: {v}\n" for k, v in fields.items()))


def flags_for(text):
    return ["python-brace-format"] if po_files.PLACEHOLDER.search(text) else []


def _clean(text):
    return " ".join(text.split())


def packaging_entries():
    """The desktop entry's and the metainfo's translatable texts."""
    out = []
    # A text written as "@id@" is a game text's id, translated with the game's texts.
    spelt = lambda text: text and not re.fullmatch(r"@\w+@", text)
    for line in DESKTOP.read_text(encoding="utf-8").splitlines() if DESKTOP.is_file() else []:
        key, _, value = line.partition("=")
        if key in DESKTOP_KEYS and spelt(value):
            out.append(Entry(context=f"desktop:{key}", msgid=value, notes=[DESKTOP_KEYS[key]]))
    if not METAINFO.is_file():
        return out
    root = ET.parse(METAINFO).getroot()
    seen = set()

    def add(kind, text, note):
        text = _clean(text or "")
        if spelt(text) and (kind, text) not in seen:
            seen.add((kind, text))
            out.append(Entry(context=f"metainfo:{kind}", msgid=text, notes=[note]))

    add("name", root.findtext("name"), "The software centre's name of the game. Usually kept as it is.")
    add("summary", root.findtext("summary"), "The software centre's one-line summary. About 50 letters.")
    for el in root.find("description"):
        for item in ([el] if el.tag == "p" else list(el)):
            add("description", "".join(item.itertext()), "A paragraph or list item of the software centre's description.")
    for cap in root.iter("caption"):
        add("caption", cap.text, "A screenshot's caption in the software centre.")
    for rel in root.iter("release"):
        for p in rel.iter("p"):
            add("release", "".join(p.itertext()), f"The software centre's note on release {rel.get('version')}.")
    return out


def template_entries():
    texts, notes = po_files.english()
    missing = [i for i in texts if not notes.get(i)]
    if missing:
        fail("po/notes.json: no note for " + ", ".join(missing) +
             " (where the text shows and how long it may be, for the translators)")
    unknown = [i for i in notes if i not in texts]
    if unknown:
        fail("po/notes.json: notes for ids content/strings/en.json has no text for: " + ", ".join(unknown))
    game = [Entry(context=i, msgid=t, notes=[notes[i]], flags=flags_for(t)) for i, t in texts.items()]
    return game + packaging_entries()


def write_template(path):
    po_files.write(path, HEADER, [header_entry(HEADER_FIELDS)] + template_entries())
    subprocess.run(["msgcat", "--no-location", "-o", str(path), str(path)], check=True)


def merged(po, pot, out):
    subprocess.run(["msgmerge", "--quiet", "--previous", "--no-location", "-o", str(out), str(po), str(pot)], check=True)


def update():
    need_gettext()
    write_template(po_files.POT)
    for po in sorted(po_files.PO_DIR.glob("*.po")):
        merged(po, po_files.POT, po)
    print(f"{po_files.POT.relative_to(po_files.ROOT)} and {len(list(po_files.PO_DIR.glob('*.po')))} PO files up to date")


def new_po_entries(code):
    """A fresh PO file's header for language `code`."""
    fields = dict(HEADER_FIELDS)
    fields["Language"] = code
    fields["Language-Team"] = f"{code} <translators@recycle-workshop.example>"
    fields["Last-Translator"] = "Recycle Workshop <translators@recycle-workshop.example>"
    fields["PO-Revision-Date"] = "2026-12-25 00:00+0000"
    return [f"# The texts of Recycle Workshop in '{code}'."], header_entry(fields)


def import_tables():
    """Texts edited or added in a JSON table win over its PO file: the table was
    made from the PO file, so any difference is someone's new work."""
    need_gettext()
    texts, _ = po_files.english()
    tables = po_files.ROOT / "content" / "strings"
    changed = 0
    for table in sorted(tables.glob("*.json")):
        code = table.stem
        if code in ("en", "languages"):
            continue
        wanted = json.loads(table.read_text(encoding="utf-8"))["strings"]
        po = po_files.PO_DIR / f"{code}.po"
        if po.is_file():
            lines = []  # the file's own comments are read as its header entry's
            entries = po_files.read(po)
            head, body = entries[0], entries[1:]
        else:
            lines, head = new_po_entries(code)
            body = []
        by_id = {e.context: e for e in body if e.context and not e.obsolete}
        for id, text in wanted.items():
            if id not in texts:
                continue
            e = by_id.get(id)
            if e and e.translation() == text:
                continue
            if not e:
                e = Entry(context=id)
                body.append(e)
                by_id[id] = e
            e.msgid, e.msgstr, e.previous = texts[id], text, []
            e.flags = [f for f in e.flags if f != "fuzzy"] or flags_for(texts[id])
            changed += 1
        po_files.write(po, lines, [head] + body)
    print(f"{changed} texts carried from the JSON tables into po/")


def check():
    need_gettext()
    faults = []
    with tempfile.TemporaryDirectory(prefix="rw_po_") as tmp:
        pot = Path(tmp) / "template.pot"
        try:
            write_template(pot)
        except SystemExit as e:
            faults.append(str(e))
        if pot.is_file() and (not po_files.POT.is_file() or pot.read_bytes() != po_files.POT.read_bytes()):
            faults.append("po/recycle-workshop.pot is not what content/strings/en.json and packaging/ make: "
                          "run tools/translations.py update")
        pos = sorted(po_files.PO_DIR.glob("*.po"))
        for po in pos:
            out = Path(tmp) / po.name
            merged(po, po_files.POT, out)
            key = lambda es: [(e.context, e.msgid, e.msgstr, e.fuzzy) for e in es if not e.obsolete]
            if key(po_files.read(out)) != key(po_files.read(po)):
                faults.append(f"po/{po.name} is not merged with the template: run tools/translations.py update")
            done = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", str(po)], capture_output=True, text=True)
            if done.returncode != 0 or done.stderr.strip():
                faults.append(f"msgfmt --check po/{po.name}:\n{done.stderr.strip()}")
        have = {po.stem for po in pos}
        for code in po_files.language_codes():
            if code != "en" and code not in have:
                faults.append(f"content/strings/languages.json lists '{code}' but po/{code}.po is missing")
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} problem(s) in the translators' files")
        return 1
    print(f"template and {len(pos)} PO files checked")
    return 0


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "update":
        update()
    elif command == "import":
        import_tables()
    elif command == "sync":
        import_tables()
        update()
        subprocess.run([sys.executable, str(Path(__file__).with_name("make_strings.py"))], check=True)
    elif command == "check":
        return check()
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
