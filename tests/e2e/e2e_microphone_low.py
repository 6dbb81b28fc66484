# SPDX-License-Identifier: GPL-3.0-or-later
"""A low struck note played into the microphone is judged once: on the bass staff with three ledger
lines and in table order, one decaying G1 (about 49 Hz, a period longer than the pitch detector's
hop) lights the green lamp once and moves on to A1 once, and its dying tail is never taken for an
answer to A1."""

import math
import os
import time

from e2e_microphone import RATE, ini_with_microphone, our_recordings, play, write_wav
from harness import GREEN_LAMP, GREEN_LIT, RED_LAMP, RED_LIT, Display, Program, check, is_dark, near, note_head, run

# Steps of G1 (below the third ledger line) and A1 (on it) on the bass staff.
G1_STEP, A1_STEP = -7, -6


def struck_wav(path, midi_note, seconds=1.2, a4=440.0):
    """A struck low string: a strong fundamental and four overtones, up in 5 ms, then 40 dB down over
    the length and faded in its last 40 ms, followed by a second of silence."""
    f0 = a4 * 2 ** ((midi_note - 69) / 12)
    harmonics = (1.0, 0.5, 0.35, 0.25, 0.15)
    norm = sum(harmonics)
    n = int(seconds * RATE)
    samples = []
    for i in range(n + RATE):
        t = i / RATE
        env = 0.0 if i >= n else min(1.0, t / 0.005, (n - i) / (0.04 * RATE)) * 10 ** (-2.0 * i / n)
        s = sum(a * math.sin(2 * math.pi * f0 * (k + 1) * t + 0.4 * k) for k, a in enumerate(harmonics))
        samples.append(0.6 * env * s / norm)
    return write_wav(path, samples)


def question(p):
    """Which of the two notes the staff shows: A1's head covers its ledger line, G1's hangs below it."""
    if is_dark(p.pixel(note_head(G1_STEP))):
        return "G1"
    return "A1" if is_dark(p.pixel(note_head(A1_STEP))) else "?"


def low_note_judged_once(binary):
    d = Display(sound=True)
    p = None
    try:
        d.pactl("set-default-source", "lirabel_null.monitor")
        # Bass staff (Option1=1), three ledger lines (Option2=2), shuffle off.
        p = Program(d, binary, ini_with_microphone((1, 0, 0, 0, 0), option1=1, option2=2))
        p.start()
        deadline = time.time() + 3
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.05)
        check(len(our_recordings(d)) == 1, "the microphone records")
        time.sleep(1.2)  # the null output's monitor takes up to a second to start delivering
        p.tap("Right")
        p.wait_for("the first note (G1)", lambda: question(p) == "G1")
        time.sleep(0.3)

        player = play(d, struck_wav(os.path.join(d.tmp, "g1.wav"), 31))
        # Watch both lamps and the staff from the attack until well after the note has died away.
        greens, reds, shown = 0, 0, ["G1"]
        green_was_lit = False
        end = time.time() + 4.0
        while time.time() < end:
            green_lit = near(p.pixel(GREEN_LAMP), GREEN_LIT)
            if green_lit and not green_was_lit:
                greens += 1
            green_was_lit = green_lit
            if near(p.pixel(RED_LAMP), RED_LIT):
                reds += 1
            now = question(p)
            if now != "?" and now != shown[-1]:
                shown.append(now)
            time.sleep(0.01)
        player.wait(10)
        check(reds == 0, f"the red lamp never lights (lit in {reds} looks)")
        check(greens == 1, f"the green lamp lights once (lit {greens} times)")
        check(shown == ["G1", "A1"], f"the question moves on once, to A1 (shown in turn: {shown})")
        print("a decaying G1 is judged once: one green, one move-on, no red")
        p.close()
        p = None
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(low_note_judged_once, sound=True)
