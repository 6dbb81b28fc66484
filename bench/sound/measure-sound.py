#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sound output on a private sound server with a null output, side by side for one or more
builds in one run: what the idle window costs the program and the server, how promptly the first
note after a long silence sounds against one played while the stream runs, and (for the first
build) the note-on to server time of lirabel_output_latency_bench.

    bench/sound/measure-sound.py BUILD_DIR [OTHER_BUILD_DIR ...]
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, ".."))
builds = [os.path.abspath(b) for b in (sys.argv[1:] or ["build"])]
os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(builds[0], "tests", "e2e"))
from audio import levels  # noqa: E402
from harness import Display, Program, ini_text  # noqa: E402
from procstat import cpu_seconds, switches  # noqa: E402



def idle_cost(build, rest=3.0, span=10.0):
    d = Display(sound=True)
    p = Program(d, os.path.join(build, "app", "lirabel"), ini_text(checks=(1, 0, 0, 1, 1)))
    try:
        p.start()
        time.sleep(rest)
        server = d.pulse.pid
        a = (cpu_seconds(p.proc.pid), cpu_seconds(server), switches(server), time.time())
        time.sleep(span)
        b = (cpu_seconds(p.proc.pid), cpu_seconds(server), switches(server), time.time())
        wall = b[3] - a[3]
        p.close(timeout=3.0)
        return 100 * (b[0] - a[0]) / wall, 100 * (b[1] - a[1]) / wall, (b[2] - a[2]) / wall
    finally:
        p.kill()
        d.close()


def onsets(wav, threshold=-45.0, window=0.001):
    """Start times (s) of the loud runs in a recording, at a resolution of `window`."""
    db = levels(wav, window)
    out, quiet = [], True
    for i, v in enumerate(db):
        if v > threshold and quiet:
            out.append(i * window)
        # a run ends after 50 ms below the threshold
        quiet = v <= threshold and (quiet or all(x <= threshold for x in db[max(0, i - 50):i + 1]))
    return out


def first_note_after_silence(build, silence=12.0, gap=1.0, listener_ms=20):
    d = Display(sound=True)
    p = Program(d, os.path.join(build, "app", "lirabel"), ini_text(option1=2, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        wav = os.path.join(d.tmp, "taps.wav")
        d.record(wav, latency_ms=listener_ms)
        time.sleep(silence)
        t1 = time.time()
        p.tap("Right", hold=0.03)
        time.sleep(gap - (time.time() - t1))
        t2 = time.time()
        p.tap("Right", hold=0.03)
        time.sleep(1.5)
        d.stop_recording()
        p.close(timeout=3.0)
        found = onsets(wav)
        if len(found) < 2:
            return None, t2 - t1, found
        return found[1] - found[0], t2 - t1, found
    finally:
        p.kill()
        d.close()


def latency_bench(build):
    bench = os.path.join(build, "bench", "sound", "lirabel_output_latency_bench")
    if not os.path.exists(bench):
        return None
    d = Display(sound=True)
    try:
        d.record(os.path.join(d.tmp, "listener.wav"))  # a listener keeps the null output's blocks short
        time.sleep(2.5)  # a new null output plays its first two seconds as one block
        out = subprocess.run([bench], env=d.env, capture_output=True, text=True, timeout=300).stdout
        d.stop_recording()
        return "\n".join(line for line in out.splitlines() if line.startswith("BM_"))
    finally:
        d.close()


def main():
    for build in builds:
        print(f"== {build}")
        progs, servers, ctx = [], [], []
        for _ in range(2):
            a, b, c = idle_cost(build)
            progs.append(a)
            servers.append(b)
            ctx.append(c)
        print(f"idle, 10 s after 3 s of rest: program {statistics.mean(progs):.2f} % of a core, "
              f"server {statistics.mean(servers):.2f} %, server context switches {statistics.mean(ctx):.0f}/s")
        # The monitor cannot take back what the null output has already played of its current
        # block, so a stream that starts in the middle of one is heard from the next: the
        # recorder's own latency bounds that, and is tried at two lengths.
        for listener_ms in (20, 5):
            diffs = []
            for _ in range(3):
                heard, typed, found = first_note_after_silence(build, listener_ms=listener_ms)
                if heard is None:
                    print(f"  taps after silence: fewer than two onsets heard: {found}")
                    continue
                diffs.append((heard - typed) * 1000)
            if diffs:
                print(f"two taps 1.0 s apart after 12 s of silence, recorder at {listener_ms} ms: "
                      "onset gap minus key gap (ms): " + ", ".join(f"{x:+.1f}" for x in diffs))
    text = latency_bench(builds[0])
    if text:
        print("note-on to the first block for the server (lirabel_output_latency_bench):")
        print(text)


if __name__ == "__main__":
    main()
