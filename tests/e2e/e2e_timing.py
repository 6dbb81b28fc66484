# SPDX-License-Identifier: GPL-3.0-or-later
"""Real keyboard timing on the real window: the X server's own auto-repeat on at the usual desktop
setting (660 ms, 25 a second), keys held past it, a burst of letters, and a re-click on the chosen
staff. The repeats arrive in the waits of the command loops, the last one often after its key is
already up."""

import os
import random
import subprocess
import time

from audio import levels, loud_spans
from harness import (GREEN_IDLE, GREEN_LAMP, RED_IDLE, RED_LAMP, RED_LIT, check, ini_text, is_dark, near,
                     note_head, run, started)

WINDOW = 0.02
PLAY_FRAME = (298, 345)  # the play-sound button's frame, above its caption
PRESSED = (252, 63, 4)
STAFF_BUTTON_0 = (294, 40)  # the indicator of the treble staff button


def auto_repeat_on(d):
    subprocess.run(["xset", "r", "on"], env=d.env, check=True)
    subprocess.run(["xset", "r", "rate", "660", "25"], env=d.env, check=True)


def space_holds_its_note(binary):
    # Trumpet staff, the note sounding by itself, shuffle off.
    with started(binary, ini_text(option1=2, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (d, p):
        auto_repeat_on(d)
        wav = os.path.join(d.tmp, "monitor.wav")
        d.record(wav)
        time.sleep(2.0)  # the monitor's first second or so never reaches the file
        p.tap("Right", 0.05)
        time.sleep(1.0)
        p.key_down("space")
        looks = []
        t0 = time.time()
        while time.time() - t0 < 1.2:
            time.sleep(0.1)
            if time.time() - t0 > 0.2:
                looks.append(p.pixel(PLAY_FRAME))
        p.key_up("space")
        time.sleep(1.5)
        d.stop_recording()
        spans = loud_spans(levels(wav, WINDOW))
        print("loud spans (s): " + ", ".join(f"{a * WINDOW:.2f}-{(b + 1) * WINDOW:.2f}" for a, b in spans))
        check(len(spans) == 2, f"the Right's note, then one note for the held Space: {spans}")
        held = (spans[1][1] - spans[1][0] + 1) * WINDOW
        check(held >= 1.1, f"Space held 1.2 s sounds its note throughout ({held:.2f} s)")
        check(looks and all(near(c, PRESSED) for c in looks), f"the play button shows pressed while held: {looks}")
        p.close()


def held_keys_bursts_and_reclicks(binary):
    # Treble staff, two ledger lines, table order (A3, B3, C4, ...), notes shown, the note sounding.
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (d, p):
        auto_repeat_on(d)

        p.key_down("Right")
        time.sleep(1.5)
        p.key_up("Right")
        time.sleep(0.8)
        check(is_dark(p.pixel(note_head(-4))) and not is_dark(p.pixel(note_head(-3))),
              "Right held 1.5 s with the note on steps once, to A3")

        p.key_down("a")
        time.sleep(1.5)
        p.key_up("a")
        red = []
        t0 = time.time()
        while time.time() - t0 < 1.5:
            red.append(near(p.pixel(RED_LAMP), RED_LIT))
            time.sleep(0.02)
        check(not any(red), "no red lamp after a correct letter held 1.5 s")
        check(is_dark(p.pixel(note_head(-3))), "the held correct letter stepped on once, to B3")

        # The staff already chosen, clicked again, then the arrows: the drill keeps its staff.
        p.click(STAFF_BUTTON_0)
        time.sleep(0.2)
        p.tap("Down")
        p.tap("Up")
        p.tap("Down")
        time.sleep(0.5)
        check(is_dark(p.pixel(note_head(-3))), "a re-click on the chosen staff and Down keep the staff and the question")

        # Letters mashed at about 12 a second for 4 s.
        rng = random.Random(13)
        t0 = time.time()
        while time.time() - t0 < 4.0:
            p.tap(rng.choice("abcdefgh"), 0.02)
            time.sleep(0.05)
        last = time.time()
        time.sleep(max(0.0, last + 1.0 + 0.55 - time.time()))
        column = [note_head(s) for s in range(-6, 14)]

        def picture():
            return ([is_dark(p.pixel(xy)) for xy in column], near(p.pixel(GREEN_LAMP), GREEN_IDLE),
                    near(p.pixel(RED_LAMP), RED_IDLE))

        first = picture()
        check(first[1] and first[2], f"both lamps idle {time.time() - last:.2f} s after the burst")
        t0 = time.time()
        while time.time() - t0 < 4.0:
            check(picture() == first, f"the drill moved on its own {time.time() - last:.2f} s after the burst")
            time.sleep(0.05)
        p.close()


def timing(binary):
    space_holds_its_note(binary)
    held_keys_bursts_and_reclicks(binary)


if __name__ == "__main__":
    run(timing)
