#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""check_translations.py on small sources and .ts files: what it must catch and what it must let by."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_translations as check  # noqa: E402


class UnmarkedLiterals(unittest.TestCase):
    def test_cases(self):
        cases = [
            ('tr("あ")', []),
            ('QCoreApplication::translate("Form1", "あ")', []),
            ('QT_TRANSLATE_NOOP("Form1", "あ")', []),
            ('LIRABEL_TRANSLATE_NOOP("Form",\n    "あ")', []),
            ('translate("Form1", "あ"\n    "い")', []),
            ('f("あ" "い")', [(1, "あ"), (1, "い")]),
            ('x = "a"; // "あ" in a comment\n/* "い" */', []),
            ("c = '\"'; s = \"a\";", []),
            ('"あ"', [(1, "あ")]),
            ('\n QStringLiteral("あ")', [(2, "あ")]),
            ('f("Form1", "あ")', [(1, "あ")]),
            ('QT_TRANSLATE_NOOP("Form1", x) + "あ"', [(1, "あ")]),
            ('atr("あ")', [(1, "あ")]),
            ('s = R"(あ "quoted")";', [(1, 'あ "quoted"')]),
            ('s = "\\"あ";', [(1, '\\"あ')]),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(check.unmarked(code), expected)


TS = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Form1</name>
%s
</context>
</TS>
"""


def message(source, translation):
    return "    <message>\n        <source>%s</source>\n        %s\n    </message>" % (source, translation)


class TsEntries(unittest.TestCase):
    def problems(self, *messages):
        with tempfile.TemporaryDirectory() as temp:
            path = Path(temp) / "lirabel_en.ts"
            path.write_text(TS % "\n".join(messages), encoding="utf-8")
            return check.ts_problems(path)

    def test_a_finished_translation_passes(self):
        self.assertEqual(self.problems(message("譜表", "<translation>Staff</translation>"),
                                       message("%1（%2）", "<translation>%1 (%2)</translation>")), [])

    def test_each_unfinished_or_stale_entry_fails(self):
        for translation in ('<translation type="unfinished"></translation>',
                            '<translation type="unfinished">Staff</translation>',
                            '<translation></translation>',
                            '<translation type="vanished">Staff</translation>',
                            '<translation type="obsolete">Staff</translation>'):
            with self.subTest(translation=translation):
                self.assertEqual(len(self.problems(message("譜表", translation))), 1)

    def test_a_lost_placeholder_fails(self):
        self.assertEqual(len(self.problems(message("%1（%2）", "<translation>%1</translation>"))), 1)


if __name__ == "__main__":
    unittest.main()
