# SPDX-License-Identifier: GPL-3.0-or-later
"""The room between the notes: with room noise at -50 dBFS going on, the microphone muted for a
second and unmuted (a mute key, an xrun and a noise gate give the same digital silence), and a right
A3 played a second later, the green lamp lights, goes out once the note has died into the room, and
the question moves on to B3; Right then still answers."""

import math
import os
import random
import time

from e2e_microphone import RATE, ini_with_microphone, our_recordings, play, write_wav
from harness import GREEN_LAMP, GREEN_IDLE, GREEN_LIT, Display, Program, check, is_dark, near, note_head, run

A3_STEP, B3_STEP = -4, -3


def room_wav(path, seconds, rms_dbfs):
    """A room's noise: white noise through a gentle low pass, at the given RMS."""
    rnd = random.Random(5)
    pole = math.exp(-2 * math.pi * 300.0 / RATE)
    low, raw = 0.0, []
    for _ in range(int(seconds * RATE)):
        w = rnd.gauss(0.0, 1.0)
        low = pole * low + (1 - pole) * w
        raw.append(8.0 * low + 0.2 * w)
    scale = 10 ** (rms_dbfs / 20) / math.sqrt(sum(s * s for s in raw) / len(raw))
    return write_wav(path, [s * scale for s in raw])


def note_wav(path, midi_note, peak_dbfs, seconds=0.7):
    """A brass-like tone peaking at `peak_dbfs`: a 10 ms attack and a 60 ms fade."""
    f0 = 440.0 * 2 ** ((midi_note - 69) / 12)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.01, (n - i) / (0.06 * RATE))
        out.append(env * sum(a * math.sin(2 * math.pi * f0 * k * t) for k, a in ((1, 0.5), (2, 0.25), (3, 0.12))))
    top = max(abs(s) for s in out)
    return write_wav(path, [s * 10 ** (peak_dbfs / 20) / top for s in out])


def muted_room_never_holds_the_drill(binary):
    d = Display(sound=True)
    p = None
    room = None
    try:
        p = Program(d, binary, ini_with_microphone((1, 0, 0, 0, 0)))
        p.start()
        deadline = time.time() + 3
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.05)
        check(len(our_recordings(d)) == 1, "the microphone records")
        room = play(d, room_wav(os.path.join(d.tmp, "room.wav"), 14.0, -50.0))
        time.sleep(1.5)  # the null output's monitor takes up to a second to start delivering
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(A3_STEP))))
        time.sleep(1.0)
        d.pactl("set-source-mute", "lirabel_null.monitor", "1")
        time.sleep(1.0)
        d.pactl("set-source-mute", "lirabel_null.monitor", "0")
        time.sleep(1.0)

        player = play(d, note_wav(os.path.join(d.tmp, "a3.wav"), 57, -12.0))
        p.wait_for("the green lamp", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT), timeout=2)
        player.wait(10)
        # The note has died into the room: within a second or so the lamp goes out and the drill
        # moves on, however the room's silence left the listener's floor.
        p.wait_for("the next note (B3) once the played one has ended",
                   lambda: is_dark(p.pixel(note_head(B3_STEP))) and not is_dark(p.pixel(note_head(A3_STEP))),
                   timeout=2.5)
        check(near(p.pixel(GREEN_LAMP), GREEN_IDLE), "the green lamp has gone out")
        print("after a muted second in a -50 dBFS room, a right note lights green, ends and moves on")
        p.tap("Right")
        p.wait_for("Right answering the next question",
                   lambda: not is_dark(p.pixel(note_head(B3_STEP))), timeout=2)
        print("the keys still answer")
        p.close()
        p = None
    finally:
        if room:
            room.kill()
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(muted_room_never_holds_the_drill, sound=True)
