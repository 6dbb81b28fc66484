#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails where the link lines of the CMakeLists and the layer map (src/layers.txt) differ.

The build writes what the libraries of each folder link (tests/layers/CMakeLists.txt): the other
folders, and the parts of Qt by name (Qt6::Gui is QtGui). Each of those is an edge the map must
declare for that layer, and each edge the map declares must be a link line, so the map stays the
one the build has; every folder with a library is a layer of the map, and every layer of the map
a folder with one.

usage: check_links.py MAP LINK_GRAPH
"""
import pathlib
import sys

import layer_map


def read_links(path):
    """Each folder and what its libraries link directly, as the build wrote it."""
    links = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        layer, _, below = line.partition(":")
        links[layer.strip()] = set(below.split())
    return links


def differences(layers, links):
    found = []
    for layer in sorted(links):
        if layer not in layers:
            found.append(f"{layer}: its libraries are in no layer of the map")
            continue
        declared = set(layers.below[layer])
        for name in sorted(links[layer] - declared):
            found.append(f"{layer} links {name}, but the map does not let {layer} stand on {name}")
        for name in sorted(declared - links[layer]):
            found.append(f"the map lets {layer} stand on {name}, but no link line of {layer} names it")
    for layer in layers.order:
        if layer not in links and not layer_map.is_qt(layer):
            found.append(f"the map names {layer}, which has no library")
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    layers = layer_map.read(sys.argv[1])
    found = layers.problems + differences(layers, read_links(sys.argv[2]))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} difference(s) between the link lines and the layer map")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
