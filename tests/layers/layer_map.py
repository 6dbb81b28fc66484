#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer map of src/layers.txt: reading it, what each layer stands on, and a drawing of it.

usage: layer_map.py --draw [MAP]   (MAP defaults to src/layers.txt of this source tree)
"""
import pathlib
import sys

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
MAP = SOURCE_ROOT / "src" / "layers.txt"

# Layers that are no folder: the headers the build writes, and Qt's parts.
GENERATED = "generated"


def is_qt(layer):
    return layer.startswith("Qt")


class LayerMap:
    """Each layer in the order the map gives (lowest first), what it stands on directly, and what
    it holds."""

    def __init__(self, lines):
        self.order, self.below, self.holds = [], {}, {}
        self.problems = []
        for number, line in lines:
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3 or not parts[0]:
                self.problems.append(f"line {number}: not 'layer | stands on | what it holds': {line}")
                continue
            layer, below, holds = parts[0], parts[1].split(), parts[2]
            if layer in self.below:
                self.problems.append(f"line {number}: {layer} is declared twice")
                continue
            for name in below:
                # Lowest first: what a layer stands on is declared above it, so the map has no cycle.
                if name not in self.below:
                    self.problems.append(f"line {number}: {layer} stands on {name}, which is not declared above it")
            self.order.append(layer)
            self.below[layer] = [name for name in below if name in self.below]
            self.holds[layer] = holds
        if not self.order and not self.problems:
            self.problems.append("the map declares no layer")

    def __contains__(self, layer):
        return layer in self.below

    def folders(self):
        return [layer for layer in self.order if not is_qt(layer) and layer != GENERATED]

    def under(self, layer):
        """Every layer that `layer` stands on, directly or through others."""
        seen, todo = set(), list(self.below.get(layer, []))
        while todo:
            name = todo.pop()
            if name not in seen:
                seen.add(name)
                todo.extend(self.below.get(name, []))
        return seen


def parse(text):
    lines = [(n, line) for n, line in enumerate(text.splitlines(), 1)
             if line.strip() and not line.lstrip().startswith("#")]
    return LayerMap(lines)


def read(path=MAP):
    return parse(pathlib.Path(path).read_text(encoding="utf-8"))


def draw(layers):
    """The map as a diagram, highest layer first, each with what it holds and stands on."""
    shown = [layer for layer in reversed(layers.order)]
    width = max(len(name) + 1 for name in shown) + 2
    out = []
    for layer in shown:
        name = layer if is_qt(layer) or layer == GENERATED else layer + "/"
        out.append(f"  {name:<{width}}{layers.holds[layer]}")
        if layers.below[layer]:
            out.append(f"  {'':<{width}}on: {', '.join(layers.below[layer])}")
    return "\n".join(out)


def main():
    args = sys.argv[1:]
    if not args or args[0] != "--draw" or len(args) > 2:
        print(__doc__, file=sys.stderr)
        return 2
    layers = read(args[1] if len(args) > 1 else MAP)
    for problem in layers.problems:
        print(problem, file=sys.stderr)
    print(draw(layers))
    return 1 if layers.problems else 0


if __name__ == "__main__":
    sys.exit(main())
