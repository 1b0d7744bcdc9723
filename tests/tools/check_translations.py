#!/usr/bin/env python3
"""The translators' workflow on a copy of the tree: a changed English text
marks its translations fuzzy and leaves them out of the tables (so the game
shows English), a new id reaches every PO file, a text added to a JSON table
is carried into its PO file, and a broken placeholder fails the check.

    python3 tests/tools/check_translations.py [repo_root]
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    faults = []

    def expect(ok, what):
        if not ok:
            faults.append(what)

    with tempfile.TemporaryDirectory(prefix="rw_po_flow_") as tmp:
        tree = Path(tmp)
        for part in ("tools", "po", "packaging", "content/strings"):
            shutil.copytree(root / part, tree / part)
        tool = [sys.executable, str(tree / "tools" / "translations.py")]
        sys.path.insert(0, str(tree / "tools"))
        import po_files

        def run(*args, expect_ok=True):
            done = subprocess.run(tool + list(args), capture_output=True, text=True)
            if (done.returncode == 0) != expect_ok:
                faults.append(f"translations.py {' '.join(args)} exited {done.returncode}:\n{done.stdout}{done.stderr}")
            return done

        def entry(code, id):
            return next(e for e in po_files.read(tree / "po" / f"{code}.po") if e.context == id and not e.obsolete)

        def table(code):
            return json.loads((tree / "content" / "strings" / f"{code}.json").read_text(encoding="utf-8"))["strings"]

        run("check")
        english_file = tree / "content" / "strings" / "en.json"
        english = json.loads(english_file.read_text(encoding="utf-8"))
        english["strings"]["menu_play"] = "PLAY NOW"
        english["strings"]["menu_new"] = "New"
        english_file.write_text(json.dumps(english, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
        notes_file = tree / "po" / "notes.json"
        notes = json.loads(notes_file.read_text(encoding="utf-8"))
        notes["notes"]["menu_new"] = "A made-up button for this check."
        notes_file.write_text(json.dumps(notes, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
        run("check", expect_ok=False)
        run("sync")
        run("check")
        play = entry("de", "menu_play")
        expect(play.fuzzy and play.msgid == "PLAY NOW", f"a changed English text marks its translation fuzzy: {play}")
        expect(any("PLAY" in p for p in play.previous), "the old English stays beside it for the translator")
        expect("menu_play" not in table("de"), "a fuzzy translation stays out of the table (English is shown)")
        for po in sorted((tree / "po").glob("*.po")):
            e = entry(po.stem, "menu_new")
            expect(e.msgstr == "" and e.msgid == "New", f"{po.name}: a new id arrives untranslated")

        # A peer's branch added a text to the JSON table: one command carries it over.
        german_file = tree / "content" / "strings" / "de.json"
        german = json.loads(german_file.read_text(encoding="utf-8"))
        german["strings"]["menu_new"] = "Neu"
        german_file.write_text(json.dumps(german, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
        run("sync")
        new = entry("de", "menu_new")
        expect(new.msgstr == "Neu" and not new.fuzzy, f"the JSON table's new text is in po/de.po: {new}")
        expect(table("de").get("menu_new") == "Neu", "and in the table made from it")
        run("check")

        # A translation that loses its placeholder fails msgfmt --check.
        po = tree / "po" / "fr.po"
        text = po.read_text(encoding="utf-8")
        broken = text.replace("le chiffre {number}", "le chiffre {numbr}")
        expect(broken != text, "the French question has its placeholder")
        po.write_text(broken, encoding="utf-8")
        done = run("check", expect_ok=False)
        expect("msgfmt --check po/fr.po" in done.stdout, f"the check names msgfmt's finding:\n{done.stdout}")

    for f in faults:
        print(f)
    print(f"{len(faults)} problem(s)" if faults else "the translators' workflow works")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
