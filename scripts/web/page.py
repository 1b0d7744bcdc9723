#!/usr/bin/env python3
"""Puts the web page together in --out: the program (game.js, game.wasm), the
content as one data package with the fonts cut down to the letters the game's
texts use, the page's own files, its icons, the offline cache's file list, and
a gzip copy of every file worth compressing (for servers that send them)."""
import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
ICON = "packaging/icons/org.recycleworkshop.game.svg"
COMPRESS = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg"}


def text_letters(content):
    """Every character of the content's texts (string tables, scenes, templates), plus printable ASCII."""
    letters = {chr(c) for c in range(0x20, 0x7F)}
    for f in sorted(content.rglob("*")):
        if f.suffix in (".json", ".po") and f.is_file():
            letters |= set(f.read_text(encoding="utf-8"))
    letters |= {"\u2026", "\u00a0"}  # an ellipsis and a no-break space the wrapping may use
    return "".join(sorted(c for c in letters if c >= " "))


def subset_fonts(content, out):
    out.mkdir(parents=True, exist_ok=True)
    letters = text_letters(content)
    (out / "letters.txt").write_text(letters, encoding="utf-8")
    for name in FONTS:
        subprocess.run([sys.executable, "-m", "fontTools.subset", f"{FONT_DIR}/{name}",
                        f"--text-file={out / 'letters.txt'}", f"--output-file={out / name}",
                        "--layout-features=*", "--no-hinting", "--desubroutinize", "--drop-tables+=FFTM"], check=True)
    (out / "letters.txt").unlink()


def icons(source, out):
    (out / "icons").mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out / "icons" / f"icon-{size}.png"),
                        str(source / ICON)], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", type=Path, required=True)
    ap.add_argument("--program", type=Path, required=True)
    ap.add_argument("--out", type=Path, required=True)
    ap.add_argument("--packager", type=Path, required=True)
    ap.add_argument("--version", required=True)
    a = ap.parse_args()
    out = a.out
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    content = a.source / "content"
    with tempfile.TemporaryDirectory() as tmp:
        fonts = Path(tmp) / "fonts"
        subset_fonts(content, fonts)
        preload = [f"{content}@/content"] + [f"{fonts / n}@{FONT_DIR}/{n}" for n in FONTS]
        subprocess.run([sys.executable, str(a.packager), str(out / "game.data"), "--preload", *preload,
                        f"--js-output={out / 'game-data.js'}", "--no-heap-copy"], check=True, cwd=tmp,
                       stdout=subprocess.DEVNULL)
    for name in ("game.js", "game.wasm"):
        shutil.copy2(a.program / name, out / name)
    page = a.source / "web"
    for f in ("index.html", "page.js", "manifest.webmanifest"):
        shutil.copy2(page / f, out / f)
    icons(a.source, out)

    files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (out / f).read_bytes())
    version = f"{a.version}-{digest.hexdigest()[:12]}"
    sw = (page / "sw.js").read_text()
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    (out / "sw.js").write_text(sw)
    files.append("sw.js")

    raw = packed = 0
    for f in files:
        data = (out / f).read_bytes()
        small = gzip.compress(data, 9, mtime=0)
        raw += len(data)
        packed += len(small)
        if (out / f).suffix in COMPRESS and len(small) < len(data):
            (out / (f + ".gz")).write_bytes(small)
    sizes = {"files": len(files), "bytes": raw, "gzipBytes": packed, "version": version}
    (out.parent / "page-size.json").write_text(json.dumps(sizes) + "\n")
    print(f"web page: {len(files)} files, {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB as gzip, in {out}")


if __name__ == "__main__":
    main()
