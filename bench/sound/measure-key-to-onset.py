#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Key-down to the note's onset at the sound server, side by side for one or more builds in one
run, on a private sound server with a null output: Right on the piano staff with 音を鳴らす固定
ticked, pressed through XTEST by lirabel_key_to_onset_probe, which records the output's monitor
on the same clock.

    bench/sound/measure-key-to-onset.py [--rounds N] BUILD_DIR [OTHER_BUILD_DIR ...]

Cases:
  idle       each press after 4 s of silence: the stream is corked and starts with the note;
  streaming  presses 400-520 ms apart: the last note's tail still rings and the stream runs;
  fluent     presses 130-290 ms apart, as a fluent reader answers: each arrives while the last
             Right still holds its note.
The first build's probe is used for every build. Each press's onset is found by the note's own
waveform (the probe renders each expected note's attack with the program's soundfont), so a note
started over one still held counts as well as one from silence; --by-level uses the probe's older
detector on the signal's level instead.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

XK_RIGHT = "0xff53"

# The treble staff with one ledger line each way (Option1=0, Option2=1), shuffle off: the questions
# in the table's order, A3 up to C6, each Right sounding the next one's note, as MIDI notes.
TREBLE_ONE_LEDGER = [57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84]


def presses(case, n):
    # A fixed spread, the same for every build, so that the runs differ only in the program.
    if case == "idle":
        return [600 + 4000 * i for i in range(n)]
    lo, hi = (400, 520) if case == "streaming" else (130, 290)
    out, t = [], 600
    for i in range(n):
        out.append(t)
        t += lo + (i * 37) % (hi - lo + 1)
    return out


def parse(stdout):
    """Delays in ms and the count of presses without an onset; the probe's other fields (a note
    heard twice, the tail's level) are for the end-to-end test."""
    lines = [line.split() for line in stdout.splitlines() if line.strip() and not line.startswith("tail")]
    return [float(f[0]) for f in lines if f[0] != "none"], sum(1 for f in lines if f[0] == "none")


def probe_env(env, by_level):
    env = dict(env)
    if not by_level:
        env["LIRABEL_PROBE_NOTES"] = ",".join(map(str, TREBLE_ONE_LEDGER))
    return env


def run_case(build, probe, case, n, by_level=False):
    from harness import Display, Program, ini_text
    d = Display(sound=True)
    p = Program(d, os.path.join(build, "app", "lirabel"), ini_text(option1=0, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        time.sleep(2.0)  # the synthesizer loads once the first frame is up
        # The probe's presses go to the window with the keyboard focus.
        p.xdo("windowfocus", "--sync", p.window)
        out = subprocess.run([probe, XK_RIGHT, "30", *map(str, presses(case, n))], env=probe_env(d.env, by_level),
                             capture_output=True, text=True, timeout=600)
        p.close(timeout=3.0)
        if out.returncode != 0:
            raise RuntimeError(f"probe failed: {out.stderr.strip()}")
        return parse(out.stdout)
    finally:
        p.kill()
        d.close()


def summary(values):
    if not values:
        return "no onsets"
    v = sorted(values)
    p90 = v[min(len(v) - 1, int(round(0.9 * (len(v) - 1))))]
    return f"median {statistics.median(v):5.2f} ms  p90 {p90:5.2f}  min {v[0]:5.2f}  max {v[-1]:5.2f}  (n={len(v)})"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--presses", type=int, default=25)
    ap.add_argument("--cases", default="idle,streaming,fluent")
    ap.add_argument("--probe", help="the probe to use (default: the first build's)")
    ap.add_argument("--by-level", action="store_true", help="find onsets by level, not by waveform")
    ap.add_argument("builds", nargs="+")
    args = ap.parse_args()
    builds = [os.path.abspath(b) for b in args.builds]
    os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(builds[0], "tests", "e2e"))
    probe = args.probe or os.path.join(builds[0], "bench", "sound", "lirabel_key_to_onset_probe")
    cases = args.cases.split(",")
    results = {(b, c): [] for b in builds for c in cases}
    missed = {(b, c): 0 for b in builds for c in cases}
    for r in range(args.rounds):
        for c in cases:
            n = max(6, args.presses // 2) if c == "idle" else args.presses
            # Alternate which build goes first, so that the machine's drift is shared.
            for b in (builds if r % 2 == 0 else list(reversed(builds))):
                v, none = run_case(b, probe, c, n, args.by_level)
                results[(b, c)] += v
                missed[(b, c)] += none
    for c in cases:
        print(f"== {c}")
        for b in builds:
            print(f"  {b}: {summary(results[(b, c)])}, no onset found {missed[(b, c)]}")
        if len(builds) > 1 and results[(builds[0], c)] and results[(builds[1], c)]:
            a, o = statistics.median(results[(builds[0], c)]), statistics.median(results[(builds[1], c)])
            print(f"  ratio of medians {builds[0]} / {builds[1]}: {a / o:.2f}")


if __name__ == "__main__":
    main()
