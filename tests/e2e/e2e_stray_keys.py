# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys that name no command do nothing on the real window, also while a feedback waits: a Z, a J
or a digit on a staff without valves leaves a wrong answer's red lamp lit its full time, and an X
leaves a step's pressed next button and note alone. Beside each, its control: a letter at the same
moment ends the same wait."""

import time

from harness import (GREEN_LAMP, GREEN_LIT, RED_IDLE, RED_LAMP, RED_LIT, check, ini_text, is_dark, near,
                     note_head, run, started)

NEXT_FRAME = (240, 156)  # the next button's frame, above its caption
PRESSED = (252, 63, 4)


def red_lamp_after(p, second, at=0.2, look=0.38):
    """A wrong E, then `second` tapped `at` s later; the red lamp as it is `look` s after the E."""
    p.wait_for("the red lamp to be idle", lambda: near(p.pixel(RED_LAMP), RED_IDLE), timeout=2)
    t0 = time.time()
    p.tap("e")
    p.wait_for("the red lamp", lambda: near(p.pixel(RED_LAMP), RED_LIT))
    time.sleep(max(0.0, t0 + at - time.time()))
    p.tap(second)
    time.sleep(max(0.0, t0 + look - time.time()))
    return p.pixel(RED_LAMP)


def next_button_after(p, second, at=0.1, look=0.22):
    """Right, then `second` tapped `at` s later; the next button's frame `look` s after Right."""
    t0 = time.time()
    p.tap("Right")
    time.sleep(max(0.0, t0 + at - time.time()))
    p.tap(second)
    time.sleep(max(0.0, t0 + look - time.time()))
    return p.pixel(NEXT_FRAME)


def stray_keys(binary):
    # Treble staff, two ledger lines, table order (A3, B3, C4 ...), the note sounding with each step.
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (_, p):
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))
        time.sleep(0.5)
        for key in ("z", "j", "1"):
            lamp = red_lamp_after(p, key)
            check(near(lamp, RED_LIT), f"{key} 0.2 s after a wrong E: the red lamp still lit at 0.38 s ({lamp})")
        check(is_dark(p.pixel(note_head(-4))), "the stray keys left the question alone")
        # Control: the right letter at the same moment ends the red lamp's wait and is judged.
        lamp = red_lamp_after(p, "a")
        check(not near(lamp, RED_LIT), f"a right A 0.2 s after a wrong E ends the red lamp ({lamp})")
        check(near(p.pixel(GREEN_LAMP), GREEN_LIT), "and lights the green one")
        p.wait_for("the next note (B3)", lambda: is_dark(p.pixel(note_head(-3))), timeout=2)
        time.sleep(1.0)

        look = next_button_after(p, "x")
        check(near(look, PRESSED), f"X 0.1 s after Right: the next button still pressed at 0.22 s ({look})")
        time.sleep(1.0)
        # Control: a letter at the same moment ends Right's note, and with it the pressed look.
        look = next_button_after(p, "d")
        check(not near(look, PRESSED), f"a letter 0.1 s after Right ends its note and pressed look ({look})")
        p.close()


if __name__ == "__main__":
    run(stray_keys, sound=True)
