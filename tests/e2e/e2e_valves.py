# SPDX-License-Identifier: GPL-3.0-or-later
"""Real valve chords on the trumpet staff: a two-valve chord and the open fingering light the green
lamp, a wrong chord the red one."""

import time

from harness import (GREEN_IDLE, GREEN_LAMP, GREEN_LIT, RED_IDLE, RED_LAMP, RED_LIT, check, ini_text, is_dark,
                     near, note_head, run, started)


def valve_answers(binary):
    # Trumpet, two ledger lines, table order: A3 (valves 1+2), A#3 (1), Bb3 (1), B3 (2), C4 (open).
    with started(binary, ini_text(option1=2, option2=1, checks=(1, 0, 0, 0, 0))) as (_, p):
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))

        p.xdo("keydown", "--delay", "5", "1", "2")  # both valves within a few milliseconds
        p.wait_for("the green lamp for 1+2", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT))
        p.xdo("keyup", "--delay", "5", "1", "2")
        p.wait_for("the green lamp to go idle", lambda: near(p.pixel(GREEN_LAMP), GREEN_IDLE), timeout=2)

        p.tap("2", hold=0.15)  # A#3 wants valve 1
        p.wait_for("the red lamp for a wrong chord", lambda: near(p.pixel(RED_LAMP), RED_LIT))
        p.wait_for("the red lamp to go idle", lambda: near(p.pixel(RED_LAMP), RED_IDLE), timeout=2)

        for _ in range(3):  # on to C4, the open note
            p.tap("Right")
            time.sleep(0.15)
        p.wait_for("C4 on the staff", lambda: is_dark(p.pixel(note_head(-2))))
        p.tap("0", hold=0.15)
        p.wait_for("the green lamp for the open fingering", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT))
        p.close()


if __name__ == "__main__":
    run(valve_answers)
