#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up cost: time from process start to the first painted frame, the shared objects mapped
then, and peak memory two seconds after the window appears (the synthesizer loaded by then), of
the real program and of a bare Qt Widgets window built beside it, alternated over repeated runs
under a private Xvfb: without a sound server, with one, and with one that accepts the connection
and never answers (then also the time until the window takes input). Close-to-exit: from the
window manager's close to the end of the process.

    taskset -c 8-11 bench/startup/measure-startup.py BUILD_DIR [RUNS]

(taskset pins the servers and both programs to the same cores, so that a busy machine moves the
two sides alike.)
"""

import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(build, "tests", "e2e"))
from harness import Display  # noqa: E402

INI = "[WinPos]\nLeft=0\nTop=0\n[Config]\nOption1=0\nOption2=1\nCheck1=1\nCheck2=0\nCheck3=0\nCheck4=1\nCheck5=1\n"


def first_frame_ms(cmd, env, cwd):
    """ms from the start to each stamp the probe prints; "libraries" is a count, not a time."""
    start = time.time_ns()
    out = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=30).stdout
    stamps = dict(line.split()[-2:] if line.startswith("stage") else line.split()[:2]
                  for line in out.splitlines() if line.startswith(("stage", "first-frame", "input")))
    result = {k: (int(v) - start) / 1e6 for k, v in stamps.items()}
    for line in out.splitlines():
        if line.startswith("libraries "):
            result["libraries"] = int(line.split()[1])
    return result


def close_to_exit_ms(cmd, env, cwd, probe):
    """Starts the program, lets it settle, closes its window; ms from the close to the process end."""
    p = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    for _ in range(400):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            break
        time.sleep(0.025)
    time.sleep(3.0)  # past the count's bound, with whatever server there is
    t0 = time.time()
    subprocess.run([probe, "close", window], env=env)
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()
        return float("inf")
    return (time.time() - t0) * 1000


def peak_rss_mb(cmd, env, cwd, title, probe):
    """Runs the program for two seconds after its window shows and reads its peak RSS so far."""
    p = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    for _ in range(400):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            break
        time.sleep(0.025)
    time.sleep(2.0)
    with open(f"/proc/{p.pid}/status") as f:
        peak_kb = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    if window:
        subprocess.run([probe, "close", window], env=env)
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return peak_kb / 1024.0


def main():
    for server in ("none", "running", "hung"):
        print({"none": "== no sound server",
               "running": "== with a sound server (the synthesizer loads its soundfont)",
               "hung": "== with a sound server that accepts the connection and never answers"}[server])
        measure(server)


def measure(server):
    d = Display(sound=server == "running")
    hung = None
    if server == "hung":
        hung = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        path = os.path.join(d.tmp, "hung-native")
        hung.bind(path)
        hung.listen(64)
        d.env["PULSE_SERVER"] = f"unix:{path}"
    try:
        folder = tempfile.mkdtemp(dir=d.tmp)
        for name in ("lirabel_startup_probe",):
            shutil.copy2(os.path.join(build, "bench", "startup", name), folder)
        shutil.copy2(os.path.join(build, "app", "lirabel"), folder)
        with open(os.path.join(folder, "Lirabel.ini"), "w") as f:
            f.write(INI)
        probe = os.path.join(build, "tests", "e2e", "x11probe")
        bare = os.path.join(build, "bench", "startup", "bare_window")
        env = dict(d.env, LIRABEL_PROBE_STAGES="1")

        real, plain, stages, libs_real, libs_bare = [], [], {}, [], []
        first_frame_ms([bare, "--probe"], env, folder)  # warm the caches once
        first_frame_ms([os.path.join(folder, "lirabel_startup_probe")], env, folder)
        for i in range(runs):
            # Each run starts both, in turn first: neither side always follows the other.
            if i % 2:
                b = first_frame_ms([bare, "--probe"], env, folder)
            r = first_frame_ms([os.path.join(folder, "lirabel_startup_probe")], env, folder)
            if not i % 2:
                b = first_frame_ms([bare, "--probe"], env, folder)
            real.append(r["first-frame"])
            libs_real.append(r.get("libraries", 0))
            for k, v in r.items():
                stages.setdefault(k, []).append(v)
            plain.append(b["first-frame"])
            libs_bare.append(b.get("libraries", 0))
        rss_real = statistics.median(peak_rss_mb([os.path.join(folder, "lirabel")], d.env, folder, "リラベル", probe)
                                     for _ in range(3))
        rss_bare = statistics.median(peak_rss_mb([bare], d.env, folder, "bare window", probe) for _ in range(3))

        med_real, med_bare = statistics.median(real), statistics.median(plain)
        print(f"runs: {runs}")
        print(f"first frame, Lirabel:     median {med_real:6.1f} ms  (min {min(real):.1f}, max {max(real):.1f})")
        print(f"first frame, bare window: median {med_bare:6.1f} ms  (min {min(plain):.1f}, max {max(plain):.1f})")
        print(f"ratio Lirabel / bare:     {med_real / med_bare:.2f}")
        # The machine's speed drifts over a measurement; the two starts of one run share it.
        paired = statistics.median(r / b for r, b in zip(real, plain))
        print(f"ratio within each run:    median {paired:.2f}")
        print("start-up steps of Lirabel (median ms since process start):")
        for k in ("entry", "application", "fonts", "window", "load", "first-frame"):
            if k in stages:
                print(f"  {k:12s} {statistics.median(stages[k]):6.1f}")
        print(f"shared objects at the first frame: Lirabel {statistics.median(libs_real):.0f}, "
              f"bare window {statistics.median(libs_bare):.0f}")
        print(f"peak memory, Lirabel:     {rss_real:6.1f} MB")
        print(f"peak memory, bare window: {rss_bare:6.1f} MB")
        print(f"ratio Lirabel / bare:     {rss_real / rss_bare:.2f}")
        if hung:
            inputs = [first_frame_ms([os.path.join(folder, "lirabel_startup_probe")],
                                     dict(env, LIRABEL_PROBE_UNTIL_INPUT="1"), folder) for _ in range(3)]
            print(f"takes input, Lirabel:     median {statistics.median(r['input'] for r in inputs):6.1f} ms "
                  f"(first frame at {statistics.median(r['first-frame'] for r in inputs):.1f} ms)")
        closes = [close_to_exit_ms([os.path.join(folder, "lirabel")], d.env, folder, probe) for _ in range(5)]
        print(f"close to exit, Lirabel:   median {statistics.median(closes):6.1f} ms  "
              f"(min {min(closes):.1f}, max {max(closes):.1f})")
    finally:
        if hung:
            hung.close()
        d.close()


if __name__ == "__main__":
    main()
