#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on any include that goes up or sideways in the layer map (src/layers.txt).

Every folder of src/ and app/ is one layer; a file may include its own folder's headers and those
of the layers its layer stands on (directly or through the ones below), nothing else. A Qt header
counts for the part of Qt it belongs to (<QString> and <QtCore/QString> for QtCore, <QWidget> for
QtWidgets), found in Qt's own header folders; a layer that stands on no part of Qt includes none.
An include never climbs with "..", and one found beside the file counts for the folder it lands
in. A file in a folder the map does not name fails too.

The include roots of the build make most wrong includes fail to compile, but not all: a Qt header
of a part a layer does not link is reachable through the root every part shares. This check names
each one against the map.

usage: check_includes.py MAP QT_HEADERS [ROOT]
  QT_HEADERS: the folder that holds Qt's QtCore/, QtGui/, ... (ROOT: the source tree, by default
  the one this file lives in)
"""
import pathlib
import re
import sys

import layer_map

# Include paths that name a layer differently from its folder.
INCLUDE_FOLDER = {"lirabel": layer_map.GENERATED}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)


class QtHeaders:
    """Which part of Qt each header name belongs to, from Qt's header folders."""

    def __init__(self, root):
        self.parts_of = {}
        for folder in sorted(pathlib.Path(root).glob("Qt*")):
            if folder.is_dir():
                for header in folder.iterdir():
                    self.parts_of.setdefault(header.name, set()).add(folder.name)

    def parts(self, target):
        """The parts of Qt an angled include names: the folder it gives, or the folders that
        hold its name. Empty for a header that is not Qt's; None for a Q name Qt does not have."""
        first, _, rest = target.partition("/")
        if rest and re.fullmatch(r"Qt[A-Za-z]+", first):
            return {first}
        if "/" in target:
            return set()
        if target in self.parts_of:
            return self.parts_of[target]
        return None if target.startswith("Q") else set()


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


def violations(layers, qt, root):
    root = pathlib.Path(root).resolve()
    found = []
    files = sorted(p for top in ("src", "app") for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        relative = path.relative_to(root)
        layer = layer_of(layers, relative)
        if layer is None:
            found.append(f"{relative}: its folder is in no layer of the map")
            continue
        under = layers.under(layer)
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
        uses_qt = any(layer_map.is_qt(name) for name in under)
        for target in ANGLED.findall(text):
            parts = qt.parts(target)
            if parts is None:
                found.append(f"{relative}: includes <{target}>, which is in no part of Qt")
            elif parts and not uses_qt:
                found.append(f"{relative}: includes <{target}> ({', '.join(sorted(parts))}), but {layer} uses no Qt")
            elif parts and not parts & under:
                found.append(f"{relative}: includes <{target}> ({', '.join(sorted(parts))}), "
                             f"but {layer} does not stand on {' or '.join(sorted(parts))}")
    return found


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[3] if len(sys.argv) > 3 else layer_map.SOURCE_ROOT
    layers = layer_map.read(sys.argv[1])
    found = layers.problems + violations(layers, QtHeaders(sys.argv[2]), root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) outside the layer map")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
