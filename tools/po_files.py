"""Reading and writing the translators' gettext files (po/*.po, po/*.pot).

Each game text is one entry: its id is the msgctxt, the English text the msgid
and the translation the msgstr. The packaging's texts (desktop entry,
metainfo) have contexts with a colon ("desktop:Comment") so they never meet a
game id. Shared by tools/make_strings.py and tools/translations.py.
"""
import json
import re
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PO_DIR = ROOT / "po"
POT = PO_DIR / "recycle-workshop.pot"
ENGLISH = ROOT / "content" / "strings" / "en.json"
NOTES = ROOT / "po" / "notes.json"  # the translators' notes: not shipped with the game
LANGUAGES = ROOT / "content" / "strings" / "languages.json"
PLACEHOLDER = re.compile(r"\{[a-z_]+\}")


@dataclass
class Entry:
    context: str = ""
    msgid: str = ""
    msgstr: str = ""
    flags: list = field(default_factory=list)
    notes: list = field(default_factory=list)        # "#." lines, for translators
    comments: list = field(default_factory=list)     # "# " lines, the translators' own
    previous: list = field(default_factory=list)     # "#|" lines, kept as they are
    obsolete: bool = False

    @property
    def fuzzy(self):
        return "fuzzy" in self.flags

    def translation(self):
        """The text a game table takes, or None (untranslated or fuzzy: English is shown)."""
        return self.msgstr if self.msgstr and not self.fuzzy else None


_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}


def _unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise ValueError(f"{where}: expected a quoted text, got {s!r}")
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        ch = body[i]
        if ch == "\\" and i + 1 < len(body):
            out.append(_ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def read(path):
    """The entries of a PO or POT file, the header (msgid "") first."""
    entries, cur, key = [], Entry(), None
    started = False

    def finish():
        nonlocal cur, key, started
        if started:
            entries.append(cur)
        cur, key, started = Entry(), None, False

    for n, raw in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{n}"
        line = raw.strip()
        if not line:
            finish()
            continue
        if line.startswith("#~"):
            cur.obsolete = True
            line = line[2:].strip()
            if not line or line.startswith(("#", "|")):
                continue
        elif line.startswith("#"):
            if key is not None:
                finish()
            if line.startswith("#,"):
                cur.flags += [f.strip() for f in line[2:].split(",") if f.strip()]
            elif line.startswith("#."):
                cur.notes.append(line[2:].strip())
            elif line.startswith("#|"):
                cur.previous.append(line[2:].strip())
            elif line.startswith("#:"):
                pass
            else:
                cur.comments.append(line[1:].strip())
            continue
        m = re.match(r"(msgctxt|msgid|msgstr)\s+(.*)$", line)
        if m:
            if m.group(1) == "msgctxt" or (m.group(1) == "msgid" and key == "msgstr"):
                if key == "msgstr":
                    finish()
            key = m.group(1)
            setattr(cur, {"msgctxt": "context"}.get(key, key), _unquote(m.group(2), where))
            started = True
        elif line.startswith('"') and key:
            attr = {"msgctxt": "context"}.get(key, key)
            setattr(cur, attr, getattr(cur, attr) + _unquote(line, where))
        else:
            raise ValueError(f"{where}: cannot read {raw!r}")
    finish()
    return entries


def write(path, header_lines, entries):
    """Writes entries in a plain layout; msgmerge or msgcat then wraps them as gettext does."""
    out = list(header_lines)
    for e in entries:
        out.append("")
        out += [f"# {c}".rstrip() for c in e.comments]
        out += [f"#. {c}".rstrip() for c in e.notes]
        if e.flags:
            out.append("#, " + ", ".join(e.flags))
        out += [f"#| {c}" for c in e.previous]
        if e.context:
            out.append("msgctxt " + quote(e.context))
        out.append("msgid " + quote(e.msgid))
        out.append("msgstr " + quote(e.msgstr))
    Path(path).write_text("\n".join(out) + "\n", encoding="utf-8")


def english():
    """The English texts and their notes, by id, in the table's order."""
    table = json.loads(ENGLISH.read_text(encoding="utf-8"))
    notes = json.loads(NOTES.read_text(encoding="utf-8")) if NOTES.exists() else {}
    return table["strings"], notes.get("notes", {})


def language_codes(languages=LANGUAGES):
    return [l["code"] for l in json.loads(Path(languages).read_text(encoding="utf-8"))["languages"]]


def translations(path):
    """A PO file's usable game texts by id (fuzzy and empty ones left out)."""
    out = {}
    for e in read(path):
        if e.obsolete or not e.context or ":" in e.context:
            continue
        text = e.translation()
        if text is not None:
            out[e.context] = text
    return out
