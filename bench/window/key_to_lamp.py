#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Key-down to lamp on the real window, under a private X server, for one or more builds side by
side: fluent answers that come while the previous answer's feedback still waits out its time
(a right and a wrong letter in turn, one every 350 ms), and answers that come from rest.

The clock starts just before xdotool is asked to press the key and stops when x11probe, polling
the lamp's pixel, first sees it lit; both read the monotonic clock. xdotool's own start-up is in
every figure alike (its median is printed too).

Usage: bench/window/key_to_lamp.py [--answers N] LABEL=PATH/TO/lirabel [LABEL=...]
       (run from the checkout, after building x11probe: build/tests/e2e/x11probe)
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(ROOT, "build", "tests", "e2e"))

from harness import GREEN_LAMP, RED_LAMP, ini_text, is_dark, note_head, started  # noqa: E402

# Table order on the treble staff with two ledger lines: A3 B3 C4 ... C6.
LETTERS = "abcdefgabcdefgabc"


def press_and_watch(p, key, lamp):
    """Milliseconds from the press to the lamp's change, and the time xdotool took."""
    watcher = subprocess.Popen([os.path.join(os.environ["LIRABEL_E2E_BIN"], "x11probe"), "watch", p.window,
                                str(lamp[0]), str(lamp[1]), "2000"], env=p.d.env, stdout=subprocess.PIPE, text=True)
    assert watcher.stdout.readline().strip() == "ready"
    t0 = time.monotonic()
    p.key_down(key)
    t1 = time.monotonic()
    seen = watcher.stdout.readline().strip()
    watcher.wait()
    time.sleep(0.03)
    p.key_up(key)
    if seen == "timeout":
        return None, t1 - t0
    return (float(seen) - t0) * 1000, (t1 - t0) * 1000


def measure(binary, answers):
    fluent, rest, xdo = [], [], []
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 0, 0))) as (_, p):
        p.tap("Right")
        p.wait_for("the first note", lambda: is_dark(p.pixel(note_head(-4))))
        question = 0
        for i in range(answers):
            fresh = i % 8 == 0  # every eighth pair starts from rest
            if fresh:
                time.sleep(1.5)
            start = time.monotonic()
            right = LETTERS[question % len(LETTERS)]
            ms, x = press_and_watch(p, right, GREEN_LAMP)
            (rest if fresh else fluent).append(ms)
            xdo.append(x)
            question += 1
            time.sleep(max(0.0, start + 0.35 - time.monotonic()))
            start = time.monotonic()
            wrong = "d" if LETTERS[question % len(LETTERS)] != "d" else "e"
            ms, x = press_and_watch(p, wrong, RED_LAMP)
            fluent.append(ms)
            xdo.append(x)
            time.sleep(max(0.0, start + 0.35 - time.monotonic()))
        p.close()
    return fluent, rest, xdo


def summary(values):
    seen = sorted(v for v in values if v is not None)
    if not seen:
        return "no change seen"
    p90 = seen[min(len(seen) - 1, int(round(0.9 * (len(seen) - 1))))]
    missed = len(values) - len(seen)
    return (f"median {statistics.median(seen):5.1f} ms, p90 {p90:5.1f}, max {seen[-1]:5.1f}, n {len(seen)}"
            + (f", {missed} never seen" if missed else ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answers", type=int, default=24, help="pairs of answers per build")
    parser.add_argument("builds", nargs="+", metavar="LABEL=PATH")
    args = parser.parse_args()
    results = {}
    for build in args.builds:
        label, path = build.split("=", 1)
        results[label] = measure(path, args.answers)
    for label, (fluent, rest, xdo) in results.items():
        print(f"{label}: fluent (feedback still waiting): {summary(fluent)}")
        print(f"{label}: from rest:                      {summary(rest)}")
        print(f"{label}: xdotool itself:                 median {statistics.median(xdo):5.1f} ms")
    labels = list(results)
    if len(labels) >= 2:
        base, new = (statistics.median([v for v in results[k][0] if v is not None]) for k in labels[:2])
        print(f"fluent median {labels[1]} / {labels[0]}: {new / base:.2f}")


if __name__ == "__main__":
    main()
