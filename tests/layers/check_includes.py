#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on any include that goes up or sideways in the layer map.

Every folder of src/ and app/ is one layer; a file may include its own folder's headers and those
of the folders its layer stands on (directly or through the ones below), nothing else. The
toolkit-free layers, those that stand on no part of Qt, may not include Qt at all. An include never
climbs with "..", and one found beside the file counts for the folder it lands in.

The map is read from the file the build writes from the link lines of the CMakeLists
(tests/layers/CMakeLists.txt): the include roots make a wrong include fail to compile, this check
names it.

usage: check_includes.py LAYER_GRAPH [ROOT]   (ROOT defaults to the source tree this file lives in)
"""
import pathlib
import re
import sys

# Include paths that name a layer differently from its folder.
INCLUDE_FOLDER = {"lirabel": "generated"}

# The name in the map for linking any part of Qt.
QT = "Qt"


def read_graph(path):
    """Each folder and the folders (and Qt) it stands on directly, from the build's layer graph."""
    layers = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        layer, _, below = line.partition(":")
        layers[layer.strip()] = below.split()
    if not layers:
        raise ValueError(f"{path} names no layer")
    return layers


QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*(?:/[^>]*)?)>", re.M)


def below(layers, layer):
    """Every layer that layer stands on, directly or through others (Qt among them)."""
    seen, todo = set(), list(layers[layer])
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(layers.get(name, []))
    return seen


def layer_of(layers, relative):
    """The layer a source file belongs to: its deepest folder named in the map."""
    parts = relative.parent.parts
    if parts and parts[0] == "src":
        parts = parts[1:]
    for n in range(len(parts), 0, -1):
        name = "/".join(parts[:n])
        if name in layers:
            return name
    return None


def violations(layers, root):
    root = pathlib.Path(root).resolve()
    found = []
    files = sorted(p for top in ("src", "app") for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        relative = path.relative_to(root)
        layer = layer_of(layers, relative)
        if layer is None:
            found.append(f"{relative}: its folder is in no layer of the map")
            continue
        under = below(layers, layer)
        allowed = under | {layer}
        text = path.read_text(encoding="utf-8")
        for target in QUOTED.findall(text):
            if ".." in pathlib.PurePosixPath(target).parts:
                found.append(f"{relative}: includes {target}, which climbs with ..")
                continue
            beside = path.parent / target
            if beside.exists():  # found from the file's own folder: the layer of where it lands
                folder = layer_of(layers, beside.resolve().relative_to(root))
                shown = f"{target} (in {folder})"
            else:
                folder = str(pathlib.PurePosixPath(target).parent)
                folder = INCLUDE_FOLDER.get(folder, folder)
                shown = target
            if folder not in layers:
                found.append(f"{relative}: includes {shown}, which is in no layer of the map")
            elif folder not in allowed:
                found.append(f"{relative}: includes {shown}, but {layer} does not stand on {folder}")
        if QT not in under:
            for target in ANGLED.findall(text):
                found.append(f"{relative}: includes <{target}>, but {layer} uses no Qt")
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[2] if len(sys.argv) > 2 else pathlib.Path(__file__).resolve().parents[2]
    found = violations(read_graph(sys.argv[1]), root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) outside the layer map")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
