#!/usr/bin/env python3
"""Checks that the areas of src/ include only what lies below them.

The layers are the block between "<!-- layers: begin -->" and
"<!-- layers: end -->" in docs/ARCHITECTURE.md: one layer a line, the highest
first, each line naming its areas (folders under src/) separated by blanks;
"#" starts a comment. A file belongs to the area of the longest listed folder
that holds it. An area may include its own files and those of lower layers;
an include of an area of the same layer or of a higher one is reported, as is
a file in no listed area and a listed area that does not exist.

The folders of src/ are layers too: the areas of one folder (src/rig,
src/rig/icom, src/rig/icom/ui, ...) stand together in the list, one folder
wholly above another, so a folder includes only the folders drawn below it.
Two folders whose areas are interleaved are reported.

Usage: check_layers.py [<source root>]   (default: the clone this file is in)
Exit status 0 when everything holds, 1 with one line per fault otherwise.
"""
import os
import re
import sys

BEGIN = "<!-- layers: begin -->"
END = "<!-- layers: end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")


def read_layers(doc_path):
    """Answers {area: layer}, the lowest layer 0, or raises ValueError."""
    with open(doc_path, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        raise ValueError(f"{doc_path}: no layer list ({BEGIN} ... {END})")
    block = text.split(BEGIN, 1)[1].split(END, 1)[0]
    lines = []
    for raw in block.splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line or line.startswith("```"):
            continue
        lines.append(line.split())
    layers = {}
    for index, areas in enumerate(reversed(lines)):
        for area in areas:
            area = area.strip("/")
            if area in layers:
                raise ValueError(f"{doc_path}: area {area} is listed twice")
            layers[area] = index
    if not layers:
        raise ValueError(f"{doc_path}: the layer list is empty")
    return layers


def folder_of(area):
    return area.split("/", 1)[0]


def interleaved_folders(layers):
    """Pairs of folders of src/ whose areas do not stand together in the list."""
    spans = {}
    for area, layer in layers.items():
        low, high = spans.get(folder_of(area), (layer, layer))
        spans[folder_of(area)] = (min(low, layer), max(high, layer))
    faults = []
    folders = sorted(spans, key=lambda f: spans[f])
    for i, a in enumerate(folders):
        for b in folders[i + 1:]:
            if spans[b][0] <= spans[a][1]:
                faults.append(f"docs/ARCHITECTURE.md: the areas of {a} and {b} are interleaved in the layer list; "
                              "a folder's areas stand together, above the folders it includes")
    return faults


def area_of(rel_path, layers):
    """The listed area holding a path relative to src/ (longest folder wins)."""
    parts = rel_path.split("/")[:-1]
    while parts:
        candidate = "/".join(parts)
        if candidate in layers:
            return candidate
        parts.pop()
    return None


def resolve(src_dir, rel_file, bracket, target):
    """The included file as a path relative to src/, or None when it is not ours."""
    candidates = []
    if bracket == '"':
        candidates.append(os.path.join(os.path.dirname(rel_file), target))
    candidates.append(target)
    for candidate in candidates:
        normal = os.path.normpath(candidate)
        if normal.startswith(".."):
            continue
        if os.path.isfile(os.path.join(src_dir, normal)):
            return normal.replace(os.sep, "/")
    return None


def check(root):
    src_dir = os.path.join(root, "src")
    doc_path = os.path.join(root, "docs", "ARCHITECTURE.md")
    try:
        layers = read_layers(doc_path)
    except (OSError, ValueError) as e:
        return [str(e)]
    faults = interleaved_folders(layers)
    for area in sorted(layers):
        if not os.path.isdir(os.path.join(src_dir, area)):
            faults.append(f"docs/ARCHITECTURE.md: listed area {area} is not a folder of src/")
    for folder, dirs, files in os.walk(src_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(folder, name), src_dir).replace(os.sep, "/")
            own = area_of(rel, layers)
            if own is None:
                faults.append(f"src/{rel}: its folder belongs to no area of the layer list")
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(src_dir, rel, m.group(1), m.group(2))
                    if target is None:
                        continue
                    other = area_of(target, layers)
                    if other is None or other == own:
                        continue
                    if layers[other] > layers[own]:
                        faults.append(f"src/{rel}:{number}: {own} includes {target} of the higher area {other}")
                    elif layers[other] == layers[own]:
                        faults.append(f"src/{rel}:{number}: {own} includes {target} of {other}, "
                                      f"an area of its own layer")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layers of docs/ARCHITECTURE.md: include through a "
              "small interface of the lower area, or move the area in the list if the new order is meant.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
