#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Answering by playing, measured on the real program under a private Xvfb and a private sound
server whose null output's monitor is the microphone:

1. onset to lamp per instrument: each question's note, rendered by the synthesizer, is played into
   the null output while the program listens, and the lamp is read back from the window
   (lirabel_lamp_latency_probe); the listener's own in-process decision on the same clip beside it;
2. CPU per second of listening, microphone ticked: a silent input, a quiet room (white noise at
   -50 dBFS) and a held note, against the same window with the microphone off;
3. the idle window with both devices off: CPU and context switches (all threads) of the program,
   against the same figure for older builds given after the first;
4. what listening costs the sound server, side by side in one server: its CPU while the program
   listens (each build given), against its CPU while `parec --latency-msec=20` records the same
   source, and with nothing recording; the program's own CPU beside it.

    bench/listen/measure-listen.py BUILD_DIR [OLD_BUILD_DIR ...] [--notes N] [--span S]

--notes caps the questions played per staff (default: the whole set), --span is the seconds each
CPU and idle figure is taken over (default 20).
"""

import argparse
import array
import os
import random
import statistics
import subprocess
import sys
import time
import wave

sys.dont_write_bytecode = True  # nothing written beside the test scripts it borrows from
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, ".."))

parser = argparse.ArgumentParser()
parser.add_argument("builds", nargs="*", default=["build"])
parser.add_argument("--notes", type=int, default=0)
parser.add_argument("--span", type=float, default=20.0)
parser.add_argument("--only", choices=("lamp", "cpu", "idle", "server"), action="append")
args = parser.parse_args()
builds = [os.path.abspath(b) for b in args.builds]
os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(builds[0], "tests", "e2e"))
from e2e_microphone import our_recordings, tone_wav  # noqa: E402
from harness import Display, Program, ini_text  # noqa: E402
from procstat import TICK, cpu_seconds, switches  # noqa: E402

RATE = 48000
# Staff (Option1), its widest range (Option2), and the instrument it sounds.
STAFFS = ((0, 2, "piano"), (1, 2, "piano"), (2, 1, "trumpet"), (3, 1, "trumpet"), (4, 3, "flute"))


def thread_cpu(pid):
    """{thread id: (name, CPU seconds so far)} of every thread of the process."""
    out = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                text = f.read()
        except FileNotFoundError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        out[task] = (name, (int(fields[11]) + int(fields[12])) / TICK)
    return out


def on_cpu_ns(pid):
    """Nanoseconds every thread of the process has run so far (finer than the clock ticks)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def over(pid, seconds, by_thread=None):
    """(% of one core, context switches per second) of the process over the next `seconds`; with
    `by_thread` (a dict), also the % of one core of each thread name that used any."""
    a = (cpu_seconds(pid), switches(pid), time.time(), thread_cpu(pid))
    time.sleep(seconds)
    b = (cpu_seconds(pid), switches(pid), time.time(), thread_cpu(pid))
    wall = b[2] - a[2]
    if by_thread is not None:
        for tid, (name, cpu) in b[3].items():
            used = cpu - a[3].get(tid, (name, 0.0))[1]
            if used > 0:
                by_thread[name] = by_thread.get(name, 0.0) + 100 * used / wall
    return 100 * (b[0] - a[0]) / wall, (b[1] - a[1]) / wall


def by_thread_text(by_thread):
    return ", ".join(f"{name} {share:.2f}" for name, share in sorted(by_thread.items(), key=lambda kv: -kv[1]))


def quantile(values, q):
    v = sorted(values)
    return v[int(q * (len(v) - 1) + 0.5)]


def with_microphone(checks, microphone=1):
    return ini_text(option1=0, option2=1, checks=checks) + f"[Listen]\nMicrophone={microphone}\nMidiKeyboard=0\nA4=440\n"


def listening(d, build, ini, microphone=True):
    """Starts the program with `ini` and waits until its microphone delivers."""
    d.pactl("set-default-source", "lirabel_null.monitor")
    p = Program(d, os.path.join(build, "app", "lirabel"), ini)
    p.start()
    if not microphone:
        return p
    deadline = time.time() + 5
    while not our_recordings(d) and time.time() < deadline:
        time.sleep(0.05)
    if not our_recordings(d):
        raise RuntimeError("the program opened no recording")
    time.sleep(1.5)  # the null output's monitor starts delivering up to a second late
    return p


def noise_wav(path, seconds, dbfs):
    level = 32768 * 10 ** (dbfs / 20)
    rnd = random.Random(7)
    samples = array.array("h", (max(-32768, min(32767, int(rnd.gauss(0, level)))) for _ in range(int(seconds * RATE))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    return path


def lamp_latency(build):
    probe = os.path.join(build, "bench", "listen", "lirabel_lamp_latency_probe")
    rows, practice, split = [], [], {}
    for staff, rng, _ in STAFFS:
        d = Display(sound=True)
        p = None
        try:
            ini = ini_text(option1=staff, option2=rng, checks=(1, 0, 0, 0, 0))
            ini += "[Listen]\nMicrophone=1\nMidiKeyboard=0\nA4=440\n"
            p = listening(d, build, ini)
            p.tap("Right")
            time.sleep(0.5)
            cmd = [probe, str(staff), str(rng), p.window] + ([str(args.notes)] if args.notes else [])
            c0, t0, th0 = cpu_seconds(p.proc.pid), time.time(), thread_cpu(p.proc.pid)
            out = subprocess.run(cmd, env=d.env, capture_output=True, text=True, timeout=900)
            practice.append((cpu_seconds(p.proc.pid) - c0, time.time() - t0))
            for tid, (name, cpu) in thread_cpu(p.proc.pid).items():
                split[name] = split.get(name, 0.0) + cpu - th0.get(tid, (name, 0.0))[1]
            if out.returncode != 0:
                print(f"  staff {staff}: probe ended with {out.returncode}: {out.stderr.strip()}")
            for line in out.stdout.splitlines():
                if line.startswith("note "):
                    _, name, instrument, note, lamp, played, heard, decision = line.split()
                    rows.append((name, instrument, int(note), lamp, None if played == "-" else float(played),
                                 float(decision), None if heard == "-" else float(heard)))
            p.close(timeout=3.0)
            p = None
        finally:
            if p:
                p.kill()
            d.close()
    print("onset to lamp on the real program, ms: from the note-on as the server plays it ('played'),")
    print("and as its monitor delivers it to a listener like the program ('heard'); the listener's own")
    print("in-process decision on the same clips ('own'); what the real way adds on top of it")
    print("(played - own); and how far ahead of the played onset the monitor delivers it:")
    print(f"  {'instrument':10s} {'notes':>5s} {'green':>5s} | {'played':>6s} {'p90':>6s} {'max':>6s}"
          f" | {'heard':>6s} {'p90':>6s} | {'own':>6s} {'p90':>6s} | {'on top':>6s} {'p90':>6s} {'max':>6s}"
          f" | {'ahead':>5s}")
    for instrument in ("piano", "trumpet", "flute"):
        mine = [r for r in rows if r[1] == instrument]
        green = [r for r in mine if r[3] == "green" and r[4] is not None and r[6] is not None]
        if not green:
            print(f"  {instrument:10s} {len(mine):5d}     0")
            continue
        played = [r[4] for r in green]
        heard = [r[6] for r in green]
        own = [r[5] for r in green]
        extra = [r[4] - r[5] for r in green]
        ahead = [r[6] - r[4] for r in green]
        print(f"  {instrument:10s} {len(mine):5d} {len(green):5d} | {statistics.median(played):6.1f}"
              f" {quantile(played, 0.9):6.1f} {max(played):6.1f} | {statistics.median(heard):6.1f}"
              f" {quantile(heard, 0.9):6.1f} | {statistics.median(own):6.1f} {quantile(own, 0.9):6.1f} |"
              f" {statistics.median(extra):6.1f} {quantile(extra, 0.9):6.1f} {max(extra):6.1f} |"
              f" {statistics.median(ahead):5.1f}")
    for r in rows:
        if r[3] != "green":
            print(f"  not green: {r[0]} note {r[2]}: {r[3]}")
    cpu = sum(c for c, _ in practice) / sum(w for _, w in practice)
    wall = sum(w for _, w in practice)
    print(f"CPU while the notes were played and judged: {100 * cpu:.2f} % of one core")
    print(f"      by thread: {by_thread_text({k: 100 * v / wall for k, v in split.items() if v > 0})}")


def listening_cpu(build):
    span = args.span
    d = Display(sound=True)
    p = None
    try:
        print(f"CPU per second of listening, over {span:.0f} s each (% of one core; context switches/s):")
        p = listening(d, build, with_microphone((1, 0, 0, 0, 0), microphone=0), microphone=False)
        p.tap("Right")
        time.sleep(3.0)
        cpu, ctx = over(p.proc.pid, span)
        print(f"  microphone off:                  {cpu:5.2f} %  {ctx:6.0f}/s  ({threads(p.proc.pid)} threads)")
        p.close(timeout=3.0)
        p = listening(d, build, with_microphone((1, 0, 0, 0, 0)))
        p.tap("Right")
        time.sleep(1.0)
        split = {}
        cpu, ctx = over(p.proc.pid, span, split)
        print(f"  silent input:                    {cpu:5.2f} %  {ctx:6.0f}/s  ({threads(p.proc.pid)} threads)")
        print(f"      by thread: {by_thread_text(split)}")
        room = subprocess.Popen(["paplay", "--device=lirabel_null",
                                 noise_wav(os.path.join(d.tmp, "room.wav"), span + 3, -50)], env=d.env)
        time.sleep(1.5)
        split = {}
        cpu, ctx = over(p.proc.pid, span, split)
        room.wait(30)
        print(f"  quiet room (noise at -50 dBFS):  {cpu:5.2f} %  {ctx:6.0f}/s")
        print(f"      by thread: {by_thread_text(split)}")
        # The asked note (A3 on the treble staff's table order), held: judged once, heard throughout.
        held = subprocess.Popen(["paplay", "--device=lirabel_null",
                                 tone_wav(os.path.join(d.tmp, "held.wav"), 57, seconds=span + 3)], env=d.env)
        time.sleep(1.5)
        split = {}
        cpu, ctx = over(p.proc.pid, span, split)
        held.wait(60)
        print(f"  a held note (A3, three partials):{cpu:5.2f} %  {ctx:6.0f}/s")
        print(f"      by thread: {by_thread_text(split)}")
        p.close(timeout=3.0)
        p = None
    finally:
        if p:
            p.kill()
        d.close()


def idle_cost(build, sound, rest=3.0):
    d = Display(sound=sound)
    p = Program(d, os.path.join(build, "app", "lirabel"), ini_text(checks=(1, 0, 0, 1, 1)))
    try:
        p.start()
        time.sleep(rest)
        ns, t = on_cpu_ns(p.proc.pid), time.time()
        cpu, ctx = over(p.proc.pid, args.span)
        us_per_s = (on_cpu_ns(p.proc.pid) - ns) / 1000 / (time.time() - t)
        n = threads(p.proc.pid)
        p.close(timeout=3.0)
        return cpu, ctx, n, us_per_s
    finally:
        p.kill()
        d.close()


def ratio_text(a, b):
    if a == b:
        return "1.00 (the same)"
    return f"{a / b:.2f}" if b else "above 0 against 0"


def idle(all_builds):
    print(f"idle window, both devices off, {args.span:.0f} s after 3 s of rest (two runs each, alternated):")
    for sound in (True, False):
        figures = {b: [] for b in all_builds}
        for _ in range(2):
            for b in all_builds:
                figures[b].append(idle_cost(b, sound))
        print("  with a sound server:" if sound else "  without a sound server:")
        first = None
        for b in all_builds:
            cpu = statistics.mean(f[0] for f in figures[b])
            ctx = statistics.mean(f[1] for f in figures[b])
            us = statistics.mean(f[3] for f in figures[b])
            n = figures[b][0][2]
            ratio = ""
            if first is not None:
                ratio = f"; first build / this: on CPU {ratio_text(first[0], us)}, switches {ratio_text(first[1], ctx)}"
            print(f"    {b}: {cpu:.2f} % of one core by clock ticks, {us:.1f} us on CPU per s, "
                  f"{ctx:.2f} context switches/s, {n} threads{ratio}")
            if first is None:
                first = (us, ctx)


def server_cost(all_builds, rounds=2):
    """% of one core the sound server spends while each build listens, while parec records the same
    source at 20 ms, and with nothing recording; alternated over `rounds`, averaged."""
    span = args.span
    d = Display(sound=True)
    figures = {}

    def add(key, value):
        figures.setdefault(key, []).append(value)

    try:
        server = d.pulse.pid
        d.pactl("set-default-source", "lirabel_null.monitor")
        for _ in range(rounds):
            time.sleep(2.0)
            add("nothing recording", over(server, span)[0])
            rec = subprocess.Popen(["parec", "--device=lirabel_null.monitor", "--latency-msec=20", "--rate=48000",
                                    "--channels=1", "--format=float32le"], env=d.env,
                                   stdout=subprocess.DEVNULL)
            time.sleep(2.0)
            add("parec --latency-msec=20", over(server, span)[0])
            rec.terminate()
            rec.wait(5)
            for b in all_builds:
                p = listening(d, b, with_microphone((1, 0, 0, 0, 0)))
                try:
                    p.tap("Right")
                    time.sleep(1.0)
                    a = (cpu_seconds(server), cpu_seconds(p.proc.pid), time.time())
                    time.sleep(span)
                    z = (cpu_seconds(server), cpu_seconds(p.proc.pid), time.time())
                    add(("server", b), 100 * (z[0] - a[0]) / (z[2] - a[2]))
                    add(("program", b), 100 * (z[1] - a[1]) / (z[2] - a[2]))
                    p.close(timeout=3.0)
                    p = None
                finally:
                    if p:
                        p.kill()
    finally:
        d.close()
    print(f"sound server's CPU, {span:.0f} s each, {rounds} rounds alternated (% of one core):")
    parec = statistics.mean(figures["parec --latency-msec=20"])
    print(f"  nothing recording:          {statistics.mean(figures['nothing recording']):5.2f} %")
    print(f"  parec --latency-msec=20:    {parec:5.2f} %")
    for b in all_builds:
        srv = statistics.mean(figures[("server", b)])
        own = statistics.mean(figures[("program", b)])
        print(f"  {b} listening: server {srv:5.2f} % ({ratio_text(srv, parec)} x parec), program {own:5.2f} %")


def main():
    only = set(args.only or ("lamp", "cpu", "idle", "server"))
    print(f"== {builds[0]}")
    if "lamp" in only:
        lamp_latency(builds[0])
    if "cpu" in only:
        listening_cpu(builds[0])
    if "idle" in only:
        idle(builds)
    if "server" in only:
        server_cost(builds)


if __name__ == "__main__":
    main()
