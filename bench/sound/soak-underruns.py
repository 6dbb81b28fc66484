#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Streaming notes for a while on a private sound server, with the program, the server and two busy
loops on two cores: counts the underruns the server logs for the program's stream.

    taskset -c A,B bench/sound/soak-underruns.py BUILD_DIR [SECONDS]

Right is pressed every 400 ms on the piano staff with 音を鳴らす固定 ticked, so the stream never
corks and every note-on lands while the last note's tail is queued.
"""

import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
build = os.path.abspath(sys.argv[1])
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 600
os.environ.setdefault("LIRABEL_E2E_BIN", os.path.join(build, "tests", "e2e"))
from harness import Display, Program, ini_text  # noqa: E402


class LoggedDisplay(Display):
    """A display whose sound server logs at debug level, where it names each underrun."""

    def _start_pulse(self):
        self.log = os.path.join(self.tmp, "pulse.log")
        sock = os.path.join(self.tmp, "pulse-native")
        env = dict(self.env, PULSE_RUNTIME_PATH=os.path.join(self.tmp, "pulse"))
        p = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "--log-level=debug", f"--log-target=file:{self.log}",
             "-L", "module-null-sink sink_name=lirabel_null rate=48000",
             "-L", f"module-native-protocol-unix socket={sock} auth-anonymous=1"], env=env)
        self.procs.append(p)
        self.env["PULSE_SERVER"] = f"unix:{sock}"
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                self.pulse = p
                return
            time.sleep(0.05)
        raise RuntimeError("the sound server did not start")


def main():
    # Ended from outside, the busy loops and the servers still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    cores = sorted(os.sched_getaffinity(0))
    busy = [subprocess.Popen(["taskset", "-c", str(c), "sh", "-c", "while :; do :; done"]) for c in cores[:2]]
    d = LoggedDisplay(sound=True)
    p = Program(d, os.path.join(build, "app", "lirabel"), ini_text(option1=0, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        time.sleep(1.0)
        d.record("/dev/null", latency_ms=5)  # a listener, as a desktop's mixer or a recorder would be
        with open(d.log, encoding="utf-8", errors="replace") as f:
            f.seek(0, os.SEEK_END)
            start = f.tell()
        t_end = time.time() + seconds
        presses = 0
        while time.time() < t_end:
            p.tap("Right", hold=0.03)
            presses += 1
            time.sleep(0.37)
        d.stop_recording()
        p.close(timeout=3.0)
        with open(d.log, encoding="utf-8", errors="replace") as f:
            f.seek(start)
            underruns = sum(1 for line in f if "Implicit underrun of" in line or "Underrun on" in line)
        print(f"{build}: {presses} notes in {seconds:.0f} s on cores {cores[:2]} with two busy loops: "
              f"{underruns} underruns")
    finally:
        for b in busy:
            b.kill()
        p.kill()
        d.close()


if __name__ == "__main__":
    main()
