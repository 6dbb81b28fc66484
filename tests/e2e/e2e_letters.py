# SPDX-License-Identifier: GPL-3.0-or-later
"""Real keys on the real window: a note appears, the right letter lights the green lamp and moves on
when let go, a wrong one lights the red lamp and keeps the note."""

import time

from harness import (GREEN_IDLE, GREEN_LAMP, GREEN_LIT, RED_IDLE, RED_LAMP, RED_LIT, check, ini_text, is_dark,
                     near, note_head, run, started)


def letter_answers(binary):
    # Treble staff, two ledger lines, in table order: A3 first, then B3.
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 0, 0))) as (_, p):
        check(p.size() == (415, 480), f"client area {p.size()}")
        check(not is_dark(p.pixel(note_head(-4))), "the staff starts empty")
        check(near(p.pixel(GREEN_LAMP), GREEN_IDLE) and near(p.pixel(RED_LAMP), RED_IDLE), "both lamps start idle")

        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))

        p.key_down("a")
        p.wait_for("the green lamp", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT))
        time.sleep(0.6)
        check(near(p.pixel(GREEN_LAMP), GREEN_LIT), "the green lamp stays lit while the key is held")
        check(is_dark(p.pixel(note_head(-4))), "the question stays while the key is held")
        p.key_up("a")
        p.wait_for("the next note (B3)",
                   lambda: is_dark(p.pixel(note_head(-3))) and not is_dark(p.pixel(note_head(-4))))
        p.wait_for("the green lamp to go idle", lambda: near(p.pixel(GREEN_LAMP), GREEN_IDLE), timeout=2)

        p.tap("c")
        p.wait_for("the red lamp", lambda: near(p.pixel(RED_LAMP), RED_LIT))
        p.wait_for("the red lamp to go idle", lambda: near(p.pixel(RED_LAMP), RED_IDLE), timeout=2)
        check(is_dark(p.pixel(note_head(-3))), "a wrong answer keeps the question")
        check(near(p.pixel(GREEN_LAMP), GREEN_IDLE), "the green lamp stays idle after a wrong answer")
        p.close()


if __name__ == "__main__":
    run(letter_answers)
