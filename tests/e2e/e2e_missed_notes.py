# SPDX-License-Identifier: GPL-3.0-or-later
"""Missed notes again on the real window: on the treble staff with one ledger line, in table order,
C4 answered wrong and then right comes back within the next four questions, between the set's own
questions, each note read from the staff's pixels; unticked, the same keys walk the set in order."""

import os
import subprocess
import time

from e2e_counters import differing, read_ppm, window_part
from harness import check, ini_text, is_dark, note_head, run, started

LABEL2 = (24, 320, 38, 17)  # the progress "k/N": x, y, width, height
RETURNING_MARK = "\u21ba"

# Treble staff, one ledger line, table order: C4 D4 E4 ... A5 (steps -2 .. 11 from the bottom line).
FIRST_STEP, LAST_STEP = -2, 11
NAMES = ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5", "A5"]
LETTER = {n: n[0].lower() for n in NAMES}


def progress_drawn(d, text):
    """Label2 as the window draws it showing text, rendered on the same display."""
    path = os.path.join(d.tmp, "progress.ppm")
    subprocess.run([os.path.join(os.environ["LIRABEL_E2E_BIN"], "fieldrender"), "Label2", text, path],
                   env=d.env, check=True)
    return read_ppm(path)[2]


def head_at(p, step):
    # Above and below the centre, where a staff line through the head is not: only a head is dark
    # at both.
    x, y = note_head(step)
    return is_dark(p.pixel((x, y - 4))) and is_dark(p.pixel((x, y + 4)))


def shown(p):
    heads = [s for s in range(FIRST_STEP, LAST_STEP + 1) if head_at(p, s)]
    check(len(heads) == 1, f"one note on the staff, not {heads}")
    return NAMES[heads[0] - FIRST_STEP]


def settle(p):
    # Both lamps idle and the note held still: the drill is at rest after the last key.
    time.sleep(0.8)


def walk(binary, missed_again, screenshot=None):
    """The notes shown after C4 is answered wrong and then right and five more right answers, and
    the settings file after the close; with the choice on, the progress is checked where C4 is back."""
    ini = ini_text(option1=0, option2=0, checks=(1, 0, 0, 0, 0))
    if missed_again:
        ini += "[Practice]\nMissedAgain=1\n"
    with started(binary, ini) as (d, p):
        seen = []
        p.tap("Right")
        p.wait_for("the first note", lambda: any(head_at(p, s) for s in range(FIRST_STEP, LAST_STEP + 1)))
        check(shown(p) == "C4", "the set starts on C4")
        p.tap("d")  # wrong
        settle(p)
        check(shown(p) == "C4", "a wrong answer keeps the question")
        p.tap("c")  # right: moves on
        settle(p)
        seen.append(shown(p))
        for _ in range(5):
            note = seen[-1]
            p.tap(LETTER[note])
            settle(p)
            seen.append(shown(p))
            if seen[-1] == "C4":
                # Back after question k of the set: its number, with the mark.
                k = len(seen) - 1
                progress = window_part(d, p, LABEL2)
                want = progress_drawn(d, f"{k + 1}/13{RETURNING_MARK}")
                check(progress == want, f"Label2 reads {k + 1}/13 with the mark "
                                        f"({differing(progress, want)} pixels differ)")
                if screenshot:
                    p.probe("shot", p.window, screenshot)
        p.close()
        return seen, p.ini()


def missed_notes(binary):
    shot = os.environ.get("LIRABEL_E2E_SHOT")
    seen, ini = walk(binary, True, shot)
    check("C4" in seen[:4], f"C4 comes back within the next four questions: {seen}")
    back = seen.index("C4")
    check(seen[:back] == NAMES[1:back + 1], f"the set's own order before the return: {seen}")
    check(seen[back + 1:] == NAMES[back + 1:len(seen)], f"and after it, from the question it follows: {seen}")
    check("MissedAgain=1" in ini, "the choice stays as it was stored")

    plain, ini = walk(binary, False)
    check(plain == NAMES[1:len(plain) + 1], f"unticked, the set in its own order: {plain}")
    check("[Practice]" not in ini, "unticked and never chosen, nothing is written of it")


if __name__ == "__main__":
    run(missed_notes)
