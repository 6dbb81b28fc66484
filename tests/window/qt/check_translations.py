#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a caption of the program cannot be translated, or a translation is not done.

Usage: check_translations.py LUPDATE ROOT TS_FILE... -- LUPDATE_OPTION...

1. Every string literal with non-ASCII text in ROOT/src and ROOT/app is the text argument of a
   translation marker (tr, translate, QT_TR_NOOP, QT_TRANSLATE_NOOP, QT_TRANSLATE_NOOP3,
   LIRABEL_TRANSLATE_NOOP), or
   one of the few texts below that are no caption of the window.
2. lupdate, run over the sources into a copy of each .ts file, leaves no message unfinished,
   obsolete or vanished: a new caption, a removed one and a missing translation all fail, and so
   does a translation that drops or adds a %1 of its source.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

MARKERS = ("tr", "translate", "QT_TR_NOOP", "QT_TRANSLATE_NOOP", "QT_TRANSLATE_NOOP3", "LIRABEL_TRANSLATE_NOOP")

# Texts that stay as they are in every language, by file.
NOT_CAPTIONS = {
    "src/window/qt/Form1.cpp": {"リラベル": "the window caption: the program's name"},
    "src/platform/audio/PulseOutput.cpp": {"リラベル": "the program's name in the sound server's mixer"},
    "src/platform/input/PulseCapture.cpp": {"リラベル": "the program's name in the sound server's mixer"},
    "src/platform/input/SequencerKeyboard.cpp": {
        "リラベル": "the program's name as the MIDI sequencer lists it",
        "入力": "its port's name, which routing tools and saved connections know it by",
    },
    "src/window/qt/WindowFonts.cpp": {
        "ＭＳ Ｐゴシック": "a font family's name",
        "ＭＳ ゴシック": "a font family's name",
    },
    "src/pictures/Catalogue.cpp": {s: "a syllable picture: drill content" for s in "ドレミファソラシ"},
    "src/core/Languages.h": {"日本語": "a language's own name, shown in no other"},
}

SOURCE_SUFFIXES = {".cpp", ".h"}
RAW_PREFIX = re.compile(r"(?:^|[^A-Za-z0-9_])(?:u8|[uUL])?R$")


def literals(code):
    """The string literals of C++ source, each as (offset, line, text), and the source with each
    comment blanked and each literal replaced by a placeholder "@<n>@" (n: its index)."""
    found = []
    out = []
    i = 0
    n = len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            end = code.find("\n", i)
            end = n if end < 0 else end
            out.append(" ")
            i = end
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * code.count("\n", i, end))
            i = end
        elif c == "'":
            j = i + 1
            while j < n and code[j] != "'":
                j += 2 if code[j] == "\\" else 1
            out.append("' '")
            i = j + 1
        elif c == '"':
            line = code.count("\n", 0, i) + 1
            if RAW_PREFIX.search(code[max(0, i - 4):i]):
                m = re.match(r'"([^(\s]*)\(', code[i:])
                delim = ")" + m.group(1) + '"'
                end = code.find(delim, i + len(m.group(0)))
                text = code[i + len(m.group(0)):end]
                i = end + len(delim)
            else:
                j = i + 1
                while j < n and code[j] != '"':
                    j += 2 if code[j] == "\\" else 1
                text = code[i + 1:j]
                i = j + 1
            out.append("@%d@" % len(found))
            found.append((line, text))
        else:
            out.append(c)
            i += 1
    return found, "".join(out)


# A marker's text may be written as adjacent literals that the compiler joins into one.
MARKED = re.compile(r"\b(?:%s)\s*\(\s*(?:@\d+@\s*,\s*)?(?:@\d+@\s*)*$" % "|".join(MARKERS))


def unmarked(code):
    """(line, text) of each non-ASCII literal that is not a marker's text argument."""
    found, stripped = literals(code)
    result = []
    for index, (line, text) in enumerate(found):
        if text.isascii():
            continue
        at = stripped.index("@%d@" % index)
        if not MARKED.search(stripped[:at]):
            result.append((line, text))
    return result


def literal_problems(root):
    problems = []
    for folder in ("src", "app"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            allowed = NOT_CAPTIONS.get(name, {})
            for line, text in unmarked(path.read_text(encoding="utf-8")):
                if text not in allowed:
                    problems.append('%s:%d: "%s" is not marked for translation' % (name, line, text))
    return problems


def placeholders(text):
    return sorted(re.findall(r"%\d", text or ""))


def ts_problems(ts):
    problems = []
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            where = '%s: %s "%s"' % (Path(ts).name, name, source)
            if kind in ("unfinished", "missing") or (kind is None and not translation.text):
                problems.append(where + " has no finished translation")
            elif kind in ("obsolete", "vanished"):
                problems.append(where + " is no longer in the sources (%s)" % kind)
            elif placeholders(source) != placeholders(translation.text):
                problems.append(where + " and its translation differ in their %n")
    return problems


def main(argv):
    split = argv.index("--")
    lupdate, root, ts_files, options = argv[1], Path(argv[2]), argv[3:split], argv[split + 1:]
    problems = literal_problems(root)
    with tempfile.TemporaryDirectory() as temp:
        for ts in ts_files:
            copy = Path(temp) / Path(ts).name
            shutil.copyfile(ts, copy)
            subprocess.run([lupdate, "-silent", *options, str(root / "src"), str(root / "app"), "-ts", str(copy)],
                           check=True)
            problems += ts_problems(copy)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
