#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer checks on small cases: include cases write a few files against the map, link cases
change the map's own edges the way a CMakeLists edit would, map cases read small maps. Each names
the complaints due.

usage: check_layers_test.py MAP QT_HEADERS
"""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_includes  # noqa: E402
import check_links  # noqa: E402
import layer_map  # noqa: E402

MAP = None  # the project's map and Qt's headers, read in main
QT = None

INCLUDE_CASES = [
    # (name, {file: text}, complaints expected, each as a fragment of its line)
    ("down the map", {
        "src/commands/Navigation.cpp": '#include "commands/Commands.h"\n#include "drill/ModMain.h"\n'
                                       '#include "core/Lirabel.h"\n#include "names/KeyCodes.h"\n#include <vector>\n',
        "src/options/StartupShutdown.cpp": '#include "lirabel/Version.h"\n#include "settings/ModWindowPos.h"\n',
        "src/window/qt/Form1.cpp": '#include "window/qt/Form1.h"\n#include <QWidget>\n#include <QtGui/QImage>\n'
                                   '#include <QString>\n#include <QSvgGenerator>\n',
        "src/pictures/Catalogue.cpp": "#include <QPainter>\n#include <QtCore/QString>\n#include <cmath>\n",
        "app/Program.cpp": '#include "Program.h"\n#include "platform/qt/QtEventPlatform.h"\n#include <QApplication>\n',
        "app/Program.h": "",
    }, []),
    ("up", {
        "src/drill/ModMain.cpp": '#include "options/FixedDisplayOptions.h"\n',
    }, ["src/drill/ModMain.cpp: includes options/FixedDisplayOptions.h, but drill does not stand on options"]),
    ("sideways between subsystems", {
        "src/drill/ModMain.cpp": '#include "sound/ModSound.h"\n',
        "src/sound/ModSound.cpp": '#include "settings/ModWindowPos.h"\n',
    }, ["src/drill/ModMain.cpp: includes sound/ModSound.h, but drill does not stand on sound",
        "src/sound/ModSound.cpp: includes settings/ModWindowPos.h, but sound does not stand on settings"]),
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
        "src/commands/Dispatch.cpp": "#include <QString>\n#include <queue>\n",
        "src/options/StaffSelection.cpp": "#include <QtCore/QObject>\n",
    }, ["src/commands/Dispatch.cpp: includes <QString> (QtCore), but commands uses no Qt",
        "src/options/StaffSelection.cpp: includes <QtCore/QObject> (QtCore), but options uses no Qt"]),
    ("a part of Qt above the layer's own", {
        "src/pictures/Catalogue.cpp": "#include <QtWidgets/QWidget>\n#include <QImage>\n",
        "src/platform/qt/KeyCodes.cpp": "#include <QKeyEvent>\n#include <QWidget>\n",
    }, ["src/pictures/Catalogue.cpp: includes <QtWidgets/QWidget> (QtWidgets), but pictures does not stand on "
        "QtWidgets",
        "src/platform/qt/KeyCodes.cpp: includes <QWidget> (QtWidgets), but platform/qt does not stand on QtWidgets"]),
    ("a Q header Qt does not have", {
        "src/window/qt/Form1.cpp": "#include <QFormOfNoPart>\n",
    }, ["src/window/qt/Form1.cpp: includes <QFormOfNoPart>, which is in no part of Qt"]),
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


def map_links():
    """The link lines the map declares: what a build that matches it writes."""
    return {layer: set(MAP.below[layer]) for layer in MAP.order if not layer_map.is_qt(layer)}


def edited(change):
    links = map_links()
    change(links)
    return links


LINK_CASES = [
    # (name, the link lines changed as a CMakeLists edit would, complaints expected)
    ("the map's own edges", lambda links: None, []),
    ("a sideways link between subsystems", lambda links: links["drill"].add("sound"),
     ["drill links sound, but the map does not let drill stand on sound"]),
    ("a part of Qt in a toolkit-free layer", lambda links: links["commands"].add("QtCore"),
     ["commands links QtCore, but the map does not let commands stand on QtCore"]),
    ("a part of Qt above the layer's own", lambda links: links["pictures"].add("QtWidgets"),
     ["pictures links QtWidgets, but the map does not let pictures stand on QtWidgets"]),
    ("a link line taken out", lambda links: links["window/qt"].discard("QtSvg"),
     ["the map lets window/qt stand on QtSvg, but no link line of window/qt names it"]),
    ("a folder with a library the map does not name", lambda links: links.update({"extras": {"core"}}),
     ["extras: its libraries are in no layer of the map"]),
    ("a layer of the map without a library", lambda links: links.pop("listen"),
     ["the map names listen, which has no library"]),
]

MAP_CASES = [
    # (name, map text, problems expected)
    ("lowest first", "core | names | the context\nnames | | constants\n",
     ["line 1: core stands on names, which is not declared above it"]),
    ("a cycle cannot be written", "a | | x\nb | a c | y\nc | b | z\n",
     ["line 2: b stands on c, which is not declared above it"]),
    ("declared twice", "names | | constants\nnames | | again\n", ["line 2: names is declared twice"]),
    ("a line without its three fields", "names | constants\n", ["line 1: not 'layer | stands on | what it holds'"]),
]


class LayerChecks(unittest.TestCase):
    def assertComplaints(self, found, expected):
        self.assertEqual(len(found), len(expected), found)
        for line, fragment in zip(found, expected):
            self.assertIn(fragment, line)

    def test_includes(self):
        for name, files, expected in INCLUDE_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for relative, text in files.items():
                    path = pathlib.Path(root, relative)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text, encoding="utf-8")
                pathlib.Path(root, "src").mkdir(exist_ok=True)
                pathlib.Path(root, "app").mkdir(exist_ok=True)
                self.assertComplaints(check_includes.violations(MAP, QT, root), expected)

    def test_links(self):
        for name, change, expected in LINK_CASES:
            with self.subTest(name):
                self.assertComplaints(check_links.differences(MAP, edited(change)), expected)

    def test_map(self):
        self.assertEqual(MAP.problems, [])
        for name, text, expected in MAP_CASES:
            with self.subTest(name):
                self.assertComplaints(layer_map.parse(text).problems, expected)


if __name__ == "__main__":
    QT = check_includes.QtHeaders(sys.argv.pop(2))
    MAP = layer_map.read(sys.argv.pop(1))
    unittest.main()
