#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check on small trees: each case writes a few files and names the complaints due.

usage: check_includes_test.py LAYER_GRAPH   (the map the build wrote from the link lines)
"""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_includes  # noqa: E402

GRAPH = None  # the build's layer map, read in main

CASES = [
    # (name, {file: text}, complaints expected, each as a fragment of its line)
    ("down the map", {
        "src/commands/Navigation.cpp": '#include "commands/Commands.h"\n#include "drill/ModMain.h"\n'
                                       '#include "core/Lirabel.h"\n#include "names/KeyCodes.h"\n',
        "src/options/StartupShutdown.cpp": '#include "lirabel/Version.h"\n#include "settings/ModWindowPos.h"\n',
        "src/window/qt/Form1.cpp": '#include "window/qt/Form1.h"\n#include <QWidget>\n',
        "app/Program.cpp": '#include "Program.h"\n#include "platform/qt/QtEventPlatform.h"\n',
        "app/Program.h": "",
    }, []),
    ("up", {
        "src/drill/ModMain.cpp": '#include "options/FixedDisplayOptions.h"\n',
    }, ["src/drill/ModMain.cpp: includes options/FixedDisplayOptions.h, but drill does not stand on options"]),
    ("sideways between subsystems", {
        "src/sound/ModSound.cpp": '#include "settings/ModWindowPos.h"\n',
    }, ["src/sound/ModSound.cpp: includes settings/ModWindowPos.h, but sound does not stand on settings"]),
    ("sideways between platform implementations", {
        "src/platform/ini/IniText.cpp": '#  include "platform/qt/KeyCodes.h"\n',
    }, ["includes platform/qt/KeyCodes.h, but platform/ini does not stand on platform/qt"]),
    ("the drill state below the pictures", {
        "src/pictures/Catalogue.cpp": '#include "core/DrillState.h"\n',
    }, ["but pictures does not stand on core"]),
    ("generated header only where the layer asks for it", {
        "src/core/Form.cpp": '#include "lirabel/Version.h"\n',
    }, ["but core does not stand on generated"]),
    ("Qt in a toolkit-free layer", {
        "src/core/Form.cpp": "#include <QString>\n#include <queue>\n",
        "src/options/StaffSelection.cpp": "#include <QtCore/QObject>\n",
    }, ["src/core/Form.cpp: includes <QString>, but core uses no Qt",
        "src/options/StaffSelection.cpp: includes <QtCore/QObject>, but options uses no Qt"]),
    ("climbing out of the folder", {
        "src/pictures/Catalogue.cpp": '#include "../window/qt/Form1.h"\n',
        "src/window/qt/Form1.h": "",
    }, ["src/pictures/Catalogue.cpp: includes ../window/qt/Form1.h, which climbs with .."]),
    ("a subfolder that is a layer of its own, reached from beside", {
        "src/platform/ClockRandomSource.cpp": '#include "qt/KeyCodes.h"\n#include "ClockRandomSource.h"\n',
        "src/platform/ClockRandomSource.h": "",
        "src/platform/qt/KeyCodes.h": "",
    }, ["includes qt/KeyCodes.h (in platform/qt), but platform does not stand on platform/qt"]),
    ("unknown folders", {
        "src/extras/Thing.cpp": "",
        "src/drill/ModMain.cpp": '#include "widgets/Thing.h"\n',
    }, ["src/drill/ModMain.cpp: includes widgets/Thing.h, which is in no layer",
        "src/extras/Thing.cpp: its folder is in no layer"]),
]


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for relative, text in files.items():
                    path = pathlib.Path(root, relative)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text, encoding="utf-8")
                pathlib.Path(root, "src").mkdir(exist_ok=True)
                pathlib.Path(root, "app").mkdir(exist_ok=True)
                found = check_includes.violations(GRAPH, root)
                self.assertEqual(len(found), len(expected), found)
                for line, fragment in zip(found, expected):
                    self.assertIn(fragment, line)

    def test_every_layer_stands_only_on_known_layers_without_cycles(self):
        for layer in GRAPH:
            with self.subTest(layer):
                self.assertNotIn(layer, check_includes.below(GRAPH, layer))
                self.assertLessEqual(set(GRAPH[layer]), set(GRAPH) | {check_includes.QT})

    def test_the_map_is_the_one_of_the_link_lines(self):
        # A few links every build has: a map read wrong or written empty fails here.
        for layer, below in [("drill", "core"), ("platform/fluidsynth", "platform/audio"),
                             ("window/qt", check_includes.QT), ("commands", "listen")]:
            with self.subTest(layer):
                self.assertIn(below, check_includes.below(GRAPH, layer))
        self.assertNotIn(check_includes.QT, check_includes.below(GRAPH, "options"))


if __name__ == "__main__":
    GRAPH = check_includes.read_graph(sys.argv.pop(1))
    unittest.main()
