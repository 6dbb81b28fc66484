# SPDX-License-Identifier: GPL-3.0-or-later
"""A long fluent run on the real window: 1,000 right letters at 10 a second, after which the correct
answers' counter shows "1000" exactly as the window draws that count, every digit inside its label,
and the wrong answers' counter still shows 0."""

import os
import subprocess
import time

from harness import check, ini_text, is_dark, note_head, run, started

CORRECT_COUNT = (112, 320, 25, 17)  # Label3(0): x, y, width, height
WRONG_COUNT = (224, 320, 21, 17)    # Label3(1)
ANSWERS = 1000
PER_SECOND = 10


def read_ppm(path):
    """Width, height and the rows of (r, g, b) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at:at + width * height * 3]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def window_part(d, p, place):
    """The window's pixels in place (x, y, width, height), row by row."""
    path = os.path.join(d.tmp, "window.ppm")
    p.probe("shot", p.window, path)
    _, _, rows = read_ppm(path)
    x, y, w, h = place
    return [row[x:x + w] for row in rows[y:y + h]]


def field_drawn(d, name, text):
    """The control as the window draws it showing text, rendered on the same display."""
    path = os.path.join(d.tmp, f"{name}-{text}.ppm")
    subprocess.run([os.path.join(os.environ["LIRABEL_E2E_BIN"], "fieldrender"), name, text, path],
                   env=d.env, check=True)
    return read_ppm(path)[2]


def differing(a, b):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb)


def thousand_right_answers(binary):
    # Treble staff, one ledger line (C4 .. A5, 13 questions in table order), no sound.
    with started(binary, ini_text(option1=0, option2=0, checks=(1, 0, 0, 0, 0))) as (d, p):
        p.tap("Right")
        p.wait_for("the first note (C4)", lambda: is_dark(p.pixel(note_head(-2))))
        letters = "cdefgabcdefga"
        t0 = time.time()
        for i in range(ANSWERS):
            delay = t0 + i / PER_SECOND - time.time()
            if delay > 0:
                time.sleep(delay)
            p.tap(letters[i % len(letters)], 0.03)
        print(f"{ANSWERS} answers in {time.time() - t0:.1f} s")
        time.sleep(1.0)

        shown = window_part(d, p, CORRECT_COUNT)
        want = field_drawn(d, "Label3(0)", str(ANSWERS))
        check(shown == want, f"the correct answers' counter is drawn as \"{ANSWERS}\" is "
                             f"({differing(shown, want)} of {CORRECT_COUNT[2] * CORRECT_COUNT[3]} pixels differ)")
        # The count that overflowed before: its pixels are not those of the plain text cut at the
        # label's left edge, and not those of one answer fewer or more.
        for other in (str(ANSWERS - 1), str(ANSWERS + 1)):
            check(shown != field_drawn(d, "Label3(0)", other), f"the counter is not drawn as \"{other}\" is")
        check(window_part(d, p, WRONG_COUNT) == field_drawn(d, "Label3(1)", "0"),
              "the wrong answers' counter still shows 0")
        # 1000 right answers from C4 step 1000 times through the 13 questions: 1000 = 76 * 13 + 12,
        # so the drill is on the 13th, A5, the top of the set.
        check(is_dark(p.pixel(note_head(10))), "the drill is on A5, where 1000 right answers from C4 lead")
        p.close()


if __name__ == "__main__":
    run(thousand_right_answers)
