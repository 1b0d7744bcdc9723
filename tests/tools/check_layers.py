#!/usr/bin/env python3
"""Checks every include in src/ and every library link in CMakeLists.txt against
the table of layers in docs/architecture.md. Prints each breach; exits 1 on any."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
problems = []


def read_table():
    text = (root / "docs/architecture.md").read_text()
    marker = text.index("<!-- layers:")
    rows = {}
    for line in text[marker:].splitlines()[1:]:
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip().strip("`") for c in line.strip("|").split("|")]
        if cells[0] in ("library", "---") or set(cells[0]) <= {"-"}:
            continue
        library, folder, allowed = cells
        folder = folder.removeprefix("src/")
        rows[folder] = (library, None if allowed == "everything" else {a.strip() for a in allowed.split(",")})
    return rows


table = read_table()
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    rel = path.relative_to(root / "src").as_posix()
    matches = [f for f in table if rel.startswith(f + "/")]
    return max(matches, key=len) if matches else None


def layer_of(name):
    matches = [f for f in table if name.startswith(f + "/")]
    return max(matches, key=len) if matches else None


for path in sorted((root / "src").rglob("*")):
    if path.suffix not in (".hpp", ".cpp", ".h"):
        continue
    folder = folder_of(path)
    shown = path.relative_to(root).as_posix()
    if folder is None:
        problems.append(f"{shown}: its folder is in no row of the layer table")
        continue
    library, allowed = table[folder]
    for number, line in enumerate(path.read_text().splitlines(), 1):
        m = include.match(line)
        if not m:
            continue
        quote, name = m.groups()
        where = f"{shown}:{number}: {library}"
        if quote == "<":
            if name.startswith("SDL") and not (folder.startswith("backends/") or allowed is None):
                problems.append(f"{where} includes <{name}>: only the backends and the app see SDL")
            continue
        if ".." in name.split("/"):
            problems.append(f'{where} includes "{name}": write includes from the folder, without ".."')
            continue
        target = layer_of(name)
        if target is None:
            problems.append(f'{where} includes "{name}", which is in no folder of the layer table')
        elif allowed is not None and target not in allowed:
            problems.append(f'{where} includes "{name}" ({table[target][0]}), which it may not')

# The build must give each library exactly the layers the table allows.
cmake = (root / "CMakeLists.txt").read_text()
links = {}
for m in re.finditer(r"^rw_library\((\S+)\s+\S+\s+(\S+)([^)]*)\)", cmake, re.M):
    name, folder, deps = m.group(1), m.group(2), m.group(3).split()
    links[name] = (folder, [d for d in deps if d.startswith("rw_")])


def reach(name, seen=None):
    seen = set() if seen is None else seen
    for dep in links.get(name, ("", []))[1]:
        if dep not in seen:
            seen.add(dep)
            reach(dep, seen)
    return seen


by_library = {lib: folder for folder, (lib, _) in table.items()}
for folder, (library, allowed) in table.items():
    if allowed is None:
        continue
    if library not in links:
        problems.append(f"CMakeLists.txt: no rw_library({library} ...) for the table's row of src/{folder}")
        continue
    if links[library][0] != folder:
        problems.append(f"CMakeLists.txt: {library} builds src/{links[library][0]}, the table says src/{folder}")
    linked = {links[d][0] for d in reach(library) if d in links} | {folder}
    if linked != allowed:
        if linked - allowed:
            problems.append(f"CMakeLists.txt: {library} reaches {', '.join(sorted(linked - allowed))}, "
                            "which the table does not allow")
        if allowed - linked:
            problems.append(f"CMakeLists.txt: {library} does not link {', '.join(sorted(allowed - linked))}, "
                            "which the table allows")
for library in links:
    if library not in by_library:
        problems.append(f"CMakeLists.txt: {library} has no row in the layer table of docs/architecture.md")

for p in problems:
    print(p)
print(f"layers: {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
