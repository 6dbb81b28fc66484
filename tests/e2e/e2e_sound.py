# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole desktop sound path: the real program plays into a sound server with a null output,
and the server's monitor, recorded, holds the note while Right is held and silence after it."""

import os
import time

from audio import levels, loud_spans
from harness import check, ini_text, run, started

WINDOW = 0.02


def note_reaches_the_sound_server(binary):
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (d, p):
        wav = os.path.join(d.tmp, "monitor.wav")
        d.record(wav)
        time.sleep(2.0)  # the monitor's first second or so never reaches the file
        p.key_down("Right")
        time.sleep(0.8)
        p.key_up("Right")
        time.sleep(2.5)
        d.stop_recording()
        db = levels(wav, WINDOW)
        spans = loud_spans(db)
        print(f"recorded {len(db) * WINDOW:.2f} s; loud spans (s): "
              + ", ".join(f"{a * WINDOW:.2f}-{(b + 1) * WINDOW:.2f}" for a, b in spans))
        check(len(spans) == 1, f"one note, heard once: {spans}")
        first, last = spans[0]
        held = (last - first + 1) * WINDOW
        attack = int(0.1 / WINDOW)  # the note's own onset may start a few windows before it is loud
        check(first > attack and max(db[:first - attack]) < -70, "silence before the note")
        check(held >= 0.6, f"the note lasts while Right is held ({held:.2f} s)")
        tail = db[last + 1:]
        check(len(tail) * WINDOW >= 0.3 and max(tail[int(0.5 / WINDOW):] or [-999]) < -70,
              f"silence again after the note ({len(tail) * WINDOW:.2f} s recorded after it)")
        p.close()


if __name__ == "__main__":
    run(note_reaches_the_sound_server, sound=True)
