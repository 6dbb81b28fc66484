#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on any include that goes up or sideways in the layer map.

Every folder of src/ and app/ is one layer; a file may include its own folder's headers and those
of the folders its layer stands on (directly or through the ones below), nothing else. The
toolkit-free layers may not include Qt at all. The map here is the one the link lines of the
CMakeLists draw; the include roots make a wrong include fail to compile, this check names it.

usage: check_includes.py [ROOT]   (ROOT defaults to the source tree this file lives in)
"""
import pathlib
import re
import sys

# Each folder and the folders it stands on directly.
LAYERS = {
    "names": [],
    "platform": ["names"],  # the seams' interfaces
    "platform/ini": ["platform"],
    "platform/audio": ["platform"],  # the synthesizer's own sound-server and ALSA outputs
    "platform/fluidsynth": ["platform", "platform/audio"],
    "platform/input": ["platform", "platform/audio"],  # the microphone loads libpulse as the output does
    "platform/qt": ["platform"],
    "pictures": ["names"],
    "listen": ["platform"],
    "core": ["platform", "names"],
    "drill": ["core"],
    "sound": ["core"],
    "settings": ["core", "drill"],
    "commands": ["drill", "sound", "listen"],  # a played answer's written pitch
    "options": ["drill", "sound", "settings", "generated"],
    "window/qt": ["commands", "options", "pictures", "platform/qt", "platform/input"],
    "app": ["window/qt", "platform/ini", "platform/fluidsynth", "platform/qt", "platform/input"],
    "generated": [],  # lirabel/Version.h, written by the build
}

# Include paths that name a layer differently from its folder.
INCLUDE_FOLDER = {"lirabel": "generated"}

# Layers that build and run without any part of Qt.
TOOLKIT_FREE = {"names", "platform", "platform/ini", "platform/audio", "platform/fluidsynth", "platform/input", "listen", "core",
                "drill", "sound", "settings", "commands", "options"}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*(?:/[^>]*)?)>", re.M)


def below(layer):
    """Every layer that layer stands on, directly or through others."""
    seen, todo = set(), list(LAYERS[layer])
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(LAYERS[name])
    return seen


def layer_of(relative):
    """The layer a source file belongs to: its deepest folder named in the map."""
    parts = relative.parent.parts
    if parts and parts[0] == "src":
        parts = parts[1:]
    for n in range(len(parts), 0, -1):
        name = "/".join(parts[:n])
        if name in LAYERS:
            return name
    return None


def violations(root):
    root = pathlib.Path(root)
    found = []
    files = sorted(p for top in ("src", "app") for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        relative = path.relative_to(root)
        layer = layer_of(relative)
        if layer is None:
            found.append(f"{relative}: its folder is in no layer of the map")
            continue
        allowed = below(layer) | {layer}
        text = path.read_text(encoding="utf-8")
        for target in QUOTED.findall(text):
            if (path.parent / target).exists():  # beside the file: its own folder
                continue
            folder = str(pathlib.PurePosixPath(target).parent)
            folder = INCLUDE_FOLDER.get(folder, folder)
            if folder not in LAYERS:
                found.append(f"{relative}: includes {target}, which is in no layer of the map")
            elif folder not in allowed:
                found.append(f"{relative}: includes {target}, but {layer} does not stand on {folder}")
        if layer in TOOLKIT_FREE:
            for target in ANGLED.findall(text):
                found.append(f"{relative}: includes <{target}>, but {layer} uses no Qt")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) outside the layer map")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
