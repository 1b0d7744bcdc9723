#!/usr/bin/env python3
"""Checks the installed game the way a player gets it.

  check_install.py tree    SOURCE BUILD RW_TESTS CMAKE
      `cmake --install` into a temporary prefix, then the installed program runs
      headless along the whole-game test's road from a folder outside the source
      tree, with the source and build trees hidden where the system allows it.
  check_install.py package SOURCE BUILD RW_TESTS CMAKE
      builds the .deb with scripts/package.sh in two clones of the tracked files
      (changes not committed included), in two folders: the two must be byte for
      byte the same. Then checks its listing, dependencies, hardening and
      stripped program, runs lintian on it when that is installed (no error, no
      warning), and installs, runs and purges it in a private dpkg root: nothing
      may be left.

The desktop entry and the metainfo are validated with desktop-file-validate and
appstreamcli when those are installed.
"""
import concurrent.futures
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape
from pathlib import Path

APP_ID = "org.recycleworkshop.game"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
    return ok


def run(cmd, **kw):
    return subprocess.run([str(c) for c in cmd], capture_output=True, text=True, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def elf_sections(path):
    """Section names of a 64-bit little-endian ELF file."""
    data = Path(path).read_bytes()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return None
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    def header(i):
        return struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize)
    strtab = header(shstrndx)
    names = []
    for i in range(shnum):
        start = strtab[4] + header(i)[0]
        names.append(data[start:data.index(b"\0", start)].decode())
    return names


def files_under(root):
    return sorted(str(p.relative_to(root)) for p in Path(root).rglob("*") if not p.is_dir())


def expected_files(source, prefix, program="bin", data="share/recycle-workshop"):
    """Every file the install must have, relative to the prefix."""
    want = [f"{program}/recycle-workshop",
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
            "share/man/man6/recycle-workshop.6.gz"]
    want += [f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES]
    want += [str(Path(data) / f) for f in files_under(Path(source) / "content") if f != "README.md"]
    return [str(Path(prefix) / w) for w in want]


def check_files(source, root, prefix, **layout):
    present = set(files_under(root))
    for f in expected_files(source, prefix, **layout):
        check(f in present, f"installed: {f}")
    for s in ICON_SIZES:
        png = Path(root) / prefix / f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png"
        if png.exists():
            check(png_size(png) == (s, s), f"{png.name} at {s}x{s} is {png_size(png)}")


def validate(source, root, prefix):
    desktop = Path(root) / prefix / f"share/applications/{APP_ID}.desktop"
    metainfo = Path(root) / prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
    check_translations(source, desktop, metainfo)
    for tool, cmd in [("desktop-file-validate", ["desktop-file-validate", desktop]),
                      ("appstreamcli", ["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])]:
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            continue
        r = run(cmd)
        check(r.returncode == 0, f"{tool}: {r.stdout}{r.stderr}".strip())


def check_translations(source, desktop, metainfo):
    """Every translation the PO files have for the desktop entry and the metainfo is in them."""
    sys.path.insert(0, str(Path(source) / "tools"))
    import po_files
    entry = desktop.read_text() if desktop.exists() else ""
    info = metainfo.read_text() if metainfo.exists() else ""
    for code in po_files.language_codes()[1:]:
        entries = po_files.read(Path(source) / "po" / f"{code}.po")[1:]
        for e in entries:
            kind, _, key = e.context.partition(":")
            if e.obsolete or not e.translation() or kind not in ("desktop", "metainfo"):
                continue
            if kind == "desktop":
                check(f"\n{key}[{code}]={e.translation()}\n" in entry, f"{desktop.name}: {key}[{code}]")
            else:
                check(f'xml:lang="{code}">{escape(e.translation())}<' in info, f"{metainfo.name}: {e.context} in {code}")
    check("\nStartupWMClass=recycle-workshop\n" in entry, f"{desktop.name}: the window's class")
    check("<project_license>" in info, f"{metainfo.name}: project_license")


def check_screenshots(source):
    """Every screenshot the metainfo names is committed, at the size it states."""
    text = (Path(source) / "packaging" / f"{APP_ID}.metainfo.xml").read_text()
    shots = re.findall(r'<image type="source" width="(\d+)" height="(\d+)">[^<]*/screenshots/([^<]+)</image>', text)
    check(shots, "the metainfo names screenshots")
    for w, h, name in shots:
        png = Path(source) / "packaging" / "screenshots" / name
        check(png.exists() and png_size(png) == (int(w), int(h)), f"screenshot {png} at {w}x{h}")
        check(png.exists() and png.stat().st_size < 200_000, f"screenshot {png} is small")


def hidden_trees_prefix(trees):
    """A command prefix that runs a program with `trees` covered by empty folders, or None."""
    if not shutil.which("unshare"):
        return None
    mounts = " && ".join(f"mount -t tmpfs none '{t}'" for t in trees)
    prefix = ["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", mounts + ' && exec "$@"', "sh"]
    probe = run(prefix + ["ls", trees[0]])
    return prefix if probe.returncode == 0 and probe.stdout.strip() == "" else None


def whole_game_road(rw_tests, work):
    road = Path(work) / "road.json"
    env = dict(os.environ, RW_WHOLE_GAME_SCRIPT=str(road))
    r = run([rw_tests, "--gtest_filter=WholeGame.*"], env=env)
    if not check(r.returncode == 0 and road.exists(), "the whole-game test records its road:\n" + r.stdout[-3000:]):
        return None
    return json.loads(road.read_text()), road


def play_road(program, road_file, road, work, wrapper):
    """The installed program along the road, from an empty folder, with a clean environment."""
    here = Path(work) / "elsewhere"
    here.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("RECYCLE_WORKSHOP_CONTENT", "XDG_DATA_HOME")}
    env["HOME"] = str(Path(work) / "home")
    # What a grown-up had set up before the road began (the consent is theirs to give).
    (Path(work) / "settings.json").write_text(json.dumps(road.get("settings", {})))
    cmd = (wrapper or []) + [program, "--headless", "--online" if road["online"] else "--offline",
                             "--settings", Path(work) / "settings.json", "--input", road_file,
                             "--frames", road["frames"]]
    r = run(cmd, cwd=here, env=env)
    if not check(r.returncode == 0, f"the installed game runs the road: {r.stdout}{r.stderr}"):
        return
    report = json.loads(r.stdout.strip().splitlines()[-1])
    check(report["scenes"] == road["scenes"], f"scenes {report['scenes']}, expected {road['scenes']}")
    errors = [l for l in report["log"] if l["level"] == "error"]
    check(not errors, f"no error lines: {errors}")
    r = run((wrapper or []) + [program, "--check-content"], cwd=here, env=env)
    check(r.returncode == 0, f"--check-content on the installed content: {r.stdout}{r.stderr}")


def no_content_path(program, trees):
    """The program names no content folder of the trees (debug info may name their sources)."""
    data = Path(program).read_bytes()
    for t in trees:
        check(str(Path(t) / "content").encode() not in data, f"the program holds no path of {t}/content")


def tree_test(source, build, rw_tests, cmake):
    with tempfile.TemporaryDirectory(prefix="rw-install-") as work:
        prefix = Path(work) / "prefix"
        r = run([cmake, "--install", build, "--prefix", prefix])
        if not check(r.returncode == 0, f"cmake --install: {r.stdout}{r.stderr}"):
            return
        check_files(source, prefix, ".")
        validate(source, prefix, ".")
        check_screenshots(source)
        program = prefix / "bin" / "recycle-workshop"
        trees = [Path(source).resolve()]
        if Path(source).resolve() not in Path(build).resolve().parents:
            trees.append(Path(build).resolve())
        no_content_path(program, trees)
        recorded = whole_game_road(rw_tests, work)
        if not recorded:
            return
        wrapper = hidden_trees_prefix(trees)
        print("source tree hidden from the program" if wrapper else "note: the source tree could not be hidden")
        play_road(program, recorded[1], recorded[0], work, wrapper)


def tracked_files(source):
    """A commit of the tracked files as they are, as package.sh takes them: HEAD when nothing changed."""
    tree = run(["git", "-C", source, "-c", "user.name=test", "-c", "user.email=test@localhost", "stash", "create"])
    return tree.stdout.strip() or run(["git", "-C", source, "rev-parse", "HEAD"]).stdout.strip()


def build_package(source, rev, clone, log):
    """The .deb scripts/package.sh builds in a fresh clone at `rev`, or None."""
    # The clone borrows the source's objects, which hold `rev` even when no branch does.
    r = run(["git", "clone", "--quiet", "--shared", "--no-checkout", source, clone])
    if r.returncode == 0:
        r = run(["git", "-C", clone, "checkout", "--quiet", "--detach", rev])
    if not check(r.returncode == 0, f"a clone of {source} at {rev}: {r.stderr}"):
        return None
    r = run(["bash", Path(clone) / "scripts" / "package.sh"], cwd=clone)
    Path(log).write_text(r.stdout + r.stderr)
    debs = list((Path(clone) / "build").glob("recycle-workshop_*.deb"))
    if not check(r.returncode == 0 and len(debs) == 1, f"package.sh in {clone}:\n{r.stdout[-4000:]}{r.stderr[-2000:]}"):
        return None
    return debs[0]


def same_packages(a, b):
    """Byte for byte; when not, which members differ."""
    if a.read_bytes() == b.read_bytes():
        return True
    listings = [run(["dpkg-deb", "-c", d]).stdout.splitlines() for d in (a, b)]
    differ = sorted(set(listings[0]) ^ set(listings[1]))[:10]
    check(False, f"two clones give the same package: {a} and {b} differ; listings differ in {differ}")
    return False


def check_hardening(program):
    """What dpkg-buildflags' hardening leaves in a program: PIE, read-only relocations bound at
    start, stack protector and fortified calls."""
    if not shutil.which("readelf"):
        print("skipped: readelf is not installed")
        return
    dynamic = run(["readelf", "-dW", program]).stdout
    segments = run(["readelf", "-lW", program]).stdout
    symbols = run(["readelf", "--dyn-syms", "-W", program]).stdout
    for ok, what in [("PIE" in dynamic, "position-independent"), ("BIND_NOW" in dynamic, "bound now"),
                     ("GNU_RELRO" in segments, "read-only relocations"),
                     ("__stack_chk_fail" in symbols, "stack protector"),
                     (re.search(r"__\w+_chk\b", symbols.replace("__stack_chk_fail", "")), "fortified calls")]:
        check(ok, f"the program is hardened: {what}")


def check_lintian(deb):
    if not shutil.which("lintian"):
        print("skipped: lintian is not installed")
        return
    r = run(["lintian", "-I", "--pedantic", deb])
    print(f"lintian -I --pedantic:\n{r.stdout}", end="")
    bad = [l for l in r.stdout.splitlines() if re.match(r"^[EW]: ", l)]
    check(not bad and r.returncode == 0, f"lintian reports no error and no warning: {bad or r.stderr}")


def package_test(source, build, rw_tests, cmake):
    with tempfile.TemporaryDirectory(prefix="rw-package-") as work:
        rev = tracked_files(source)
        # Side by side: each build's single-threaded steps leave cores the other one uses.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            debs = list(pool.map(lambda name: build_package(source, rev, Path(work) / name / "recycle-workshop",
                                                            Path(work) / f"{name}.log"), ("one", "two")))
        if None in debs:
            return
        deb = debs[0]
        same_packages(*debs)
        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        paths = [line.split()[-1] for line in listing]
        print(f"{deb.name}: {len(paths)} entries, {deb.stat().st_size // 1024} KiB")
        present = set(p.lstrip(".") for p in paths)
        layout = {"program": "games", "data": "share/games/recycle-workshop"}
        for f in expected_files(source, "/usr", **layout) + [
                "/usr/share/doc/recycle-workshop/copyright", "/usr/share/doc/recycle-workshop/changelog.gz"]:
            check(f in present, f"in the package: {f}")
        check(all(p == "./" or p.startswith("./usr/") for p in paths), "everything lies under /usr")
        check(all(line.split()[1] == "root/root" for line in listing), "everything belongs to root")
        fields = {f: run(["dpkg-deb", "-f", deb, f]).stdout.strip() for f in ("Depends", "Recommends", "Version")}
        for lib in ["libsdl2-2.0-0", "libsdl2-image-2.0-0", "libfreetype6", "libopusfile0", "libvorbisfile3",
                    "libfontconfig1", "fonts-dejavu-core"]:
            check(re.search(rf"(^|, ){re.escape(lib)}( |,|$)", fields["Depends"]), f"depends on {lib}: {fields}")
        check(fields["Recommends"] == "xdg-utils", f"recommends xdg-utils: {fields}")
        check_lintian(deb)

        # Installed, played, purged in a private dpkg database: nothing may stay.
        root, admin = Path(work) / "root", Path(work) / "admin"
        for d in (root, admin / "updates", admin / "info"):
            d.mkdir(parents=True)
        (admin / "status").touch()
        dpkg = ["dpkg", "--force-not-root", "--force-depends", "--force-bad-path",
                f"--instdir={root}", f"--admindir={admin}"]
        r = run(dpkg + ["-i", deb])
        if not check(r.returncode == 0, f"dpkg -i: {r.stdout}{r.stderr}"):
            return
        program = root / "usr" / "games" / "recycle-workshop"
        sections = elf_sections(program) or []
        check(sections and ".symtab" not in sections, f"the program is stripped: {sections}")
        check_hardening(program)
        version = run([program, "--version"]).stdout.split()
        check(version[-1:] == [fields["Version"]], f"the program's version {version} is the package's {fields}")
        check_files(source, root, "usr", **layout)
        validate(source, root, "usr")
        recorded = whole_game_road(rw_tests, work)
        if recorded:
            play_road(program, recorded[1], recorded[0], work, None)
        r = run(dpkg + ["--purge", "recycle-workshop"])
        check(r.returncode == 0, f"dpkg --purge: {r.stdout}{r.stderr}")
        left = [str(p.relative_to(root)) for p in root.rglob("*")]
        check(not left, f"nothing left after the purge: {left[:10]}")


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in ("tree", "package"):
        print(__doc__)
        return 2
    mode, source, build, rw_tests, tool = sys.argv[1:]
    (tree_test if mode == "tree" else package_test)(source, build, rw_tests, tool)
    if failures:
        print(f"{len(failures)} problem(s)")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
