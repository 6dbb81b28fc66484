# SPDX-License-Identifier: GPL-3.0-or-later
"""Fluent play on the real window, with the X server's auto-repeat on: 300 right letters at 3 a
second are all judged right and leave the drill on the question they reach, and a mash of letters
after a tap of Right leaves no note sounding and no button pressed a moment after the last key."""

import os
import random
import subprocess
import time

from audio import levels
from harness import check, ini_text, is_dark, near, note_head, run, started

WINDOW = 0.02
WRONG_COUNT = [(x, y) for x in range(224, 245) for y in range(320, 337)]  # the wrong answers' counter
NEXT_FRAME = (240, 156)  # the next button's frame, above its caption
PRESSED = (252, 63, 4)


def auto_repeat_on(d):
    subprocess.run(["xset", "r", "on"], env=d.env, check=True)
    subprocess.run(["xset", "r", "rate", "660", "25"], env=d.env, check=True)


def region(p, points):
    args = [str(v) for xy in points for v in xy]
    out = p.probe("pixel", p.window, *args).split()
    return [tuple(int(v) for v in out[i:i + 3]) for i in range(0, len(out), 3)]


def play(p, keys, per_second, hold=0.03):
    """Taps the keys at a steady tempo, each on its own beat however long the taps before took."""
    t0 = time.time()
    for i, key in enumerate(keys):
        delay = t0 + i / per_second - time.time()
        if delay > 0:
            time.sleep(delay)
        p.tap(key, hold)


def three_right_letters_a_second(binary):
    # Treble staff, one ledger line (C4 .. A5, 13 questions in table order), the note sounding.
    with started(binary, ini_text(option1=0, option2=0, checks=(1, 0, 0, 1, 0))) as (d, p):
        auto_repeat_on(d)
        zero = region(p, WRONG_COUNT)
        p.tap("Right")
        p.wait_for("the first note (C4)", lambda: is_dark(p.pixel(note_head(-2))))
        time.sleep(0.5)
        letters = "cdefgabcdefga"
        answers = 300
        play(p, [letters[i % len(letters)] for i in range(answers)], 3)
        time.sleep(1.0)
        # 300 right answers from C4 step 300 times through the 13 questions: D4 is on show.
        check(region(p, WRONG_COUNT) == zero, "the wrong answers' counter still shows 0")
        check(is_dark(p.pixel(note_head(-1))) and not is_dark(p.pixel(note_head(-2))),
              "the drill is on D4, where 300 right answers from C4 lead")
        p.close()


def no_sound_after_a_mash(binary):
    # Trumpet staff, two ledger lines, table order, the note sounding: Right's note on the first
    # question (A3, written), then 48 letters in 4 s, none of them A: all wrong, so nothing moves on
    # and no later note of the same pitch can end Right's note on the synthesizer.
    with started(binary, ini_text(option1=2, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (d, p):
        auto_repeat_on(d)
        wav = os.path.join(d.tmp, "monitor.wav")
        d.record(wav)
        time.sleep(2.0)  # the monitor's first second or so never reaches the file
        # The first letter comes while Right's note still sounds, so the mash starts inside its hold.
        p.tap("Right")
        rng = random.Random(22)
        play(p, [rng.choice("bcdefg") for _ in range(48)], 12)
        mash_end = time.time()
        looks = []
        while time.time() - mash_end < 4.0:
            if time.time() - mash_end > 1.5:
                looks.append(p.pixel(NEXT_FRAME))
            time.sleep(0.2)
        after = time.time() - mash_end
        d.stop_recording()
        db = levels(wav, WINDOW)
        # The recording ends when it is stopped: its last windows are the time after the mash.
        quiet = int((after - 1.5 - 0.3) / WINDOW)
        tail = db[-quiet:]
        loudest = max(tail)
        print(f"recorded {len(db) * WINDOW:.2f} s; loudest of the last {quiet * WINDOW:.2f} s: {loudest:.1f} dBFS")
        check(max(db[:-quiet]) > -45, "Right's note was heard")
        check(loudest < -60, f"silent from 1.5 s after the mash ({loudest:.1f} dBFS)")
        check(looks and not any(near(c, PRESSED) for c in looks), f"the next button is not pressed: {looks}")
        p.close()


def tempo(binary):
    no_sound_after_a_mash(binary)
    three_right_letters_a_second(binary)


if __name__ == "__main__":
    run(tempo, sound=True)
