# SPDX-License-Identifier: GPL-3.0-or-later
"""A fluent reader's answers on the real window, heard at the sound server: Right pressed 130-290 ms
apart, each press arriving while the last note still sounds. Every press's note is found in the
recording of the server's output by its own waveform (lirabel_key_to_onset_probe), and each must be
heard, once, in the table's order, before the next key goes down; after the last one, silence.
Nothing here is timed against a limit beyond the next key itself: how soon each note comes is
measured by bench/sound/measure-key-to-onset.py."""

import os
import subprocess
import sys
import time

from harness import SKIPPED, check, ini_text, run, started

XK_RIGHT = "0xff53"
# The treble staff with one ledger line each way, shuffle off: A3 up to C6 in the table's order.
NOTES = [57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84]
PRESSES = 20
TAIL_MS = 3000
SILENT = 10 ** (-70 / 20)  # -70 dBFS


def presses():
    out, t = [], 600
    for i in range(PRESSES):
        out.append(t)
        t += 130 + (i * 37) % 161
    return out


def probe():
    path = os.path.join(os.environ.get("LIRABEL_E2E_BUILD", ""), "bench", "sound", "lirabel_key_to_onset_probe")
    if not os.access(path, os.X_OK):
        print(f"SKIPPED: fluent_answers_heard_in_order: no probe at {path} (benchmarks not built)")
        sys.exit(SKIPPED)
    return path


def fluent_answers_heard_in_order(binary):
    tool = probe()
    at = presses()
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)), sound=True) as (d, p):
        time.sleep(2.0)  # the synthesizer loads once the first frame is up
        p.xdo("windowfocus", "--sync", p.window)
        env = dict(d.env, LIRABEL_PROBE_NOTES=",".join(map(str, NOTES)), LIRABEL_PROBE_TAIL_MS=str(TAIL_MS))
        out = subprocess.run([tool, XK_RIGHT, "30", *map(str, at)], env=env, capture_output=True, text=True,
                             timeout=120)
        check(out.returncode == 0, f"the probe ran: {out.stderr.strip()}")
        lines = [line.split() for line in out.stdout.splitlines() if line.strip()]
        print("key to onset (ms), heard again: " + " ".join(" ".join(f) for f in lines))
        check(len(lines) == PRESSES + 1 and lines[-1][0] == "tail", f"one line a press and the tail: {lines}")
        for i, fields in enumerate(lines[:-1]):
            note = NOTES[i % len(NOTES)]
            check(fields[0] != "none", f"press {i + 1}'s note {note} is heard")
            if i + 1 < PRESSES:
                gap = at[i + 1] - at[i]
                check(float(fields[0]) < gap,
                      f"press {i + 1}'s note {note} starts before the next key ({fields[0]} ms, next key {gap} ms on)")
            check(fields[1] == "0", f"press {i + 1}'s note {note} starts once")
        tail = float(lines[-1][1])
        check(tail < SILENT, f"silence after the last note (peak {tail:.6f} in the last 300 ms)")
        p.close()


if __name__ == "__main__":
    run(fluent_answers_heard_in_order, sound=True)
