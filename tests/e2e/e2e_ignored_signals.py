# SPDX-License-Identifier: GPL-3.0-or-later
"""A signal the caller set to be ignored stays ignored: started under nohup, SIGHUP leaves the
window open; started as a shell's background job (SIGINT ignored), so does SIGINT. The signals
left to the program still close it the ordinary way, the choices saved, status 0."""

import re
import signal
import subprocess
import time

from harness import Display, Failure, Program, check, ini_text, run

FLUTE_BUTTON = (298, 136)  # Option1(4)

STARTS = {
    "nohup": (lambda exe: ["nohup", exe], signal.SIGHUP),
    "a background job": (lambda exe: ["sh", "-c", 'trap "" INT; exec "$0"', exe], signal.SIGINT),
}


def kept_ignored(binary, start):
    argv, ignored = STARTS[start]
    label = f"started by {start}"
    d = Display()
    p = None
    try:
        p = Program(d, binary, ini_text())
        p.start_as(argv(p.exe), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.click(FLUTE_BUTTON)
        for _ in range(3):
            p.proc.send_signal(ignored)
            time.sleep(0.3)
        check(p.proc.poll() is None, f"{label}: {ignored.name} ended it with status {p.proc.returncode}")
        check(p.pixel((0, 0)) is not None, f"{label}: the window is gone")
        p.proc.send_signal(signal.SIGTERM)
        try:
            status = p.proc.wait(2)
        except subprocess.TimeoutExpired:
            raise Failure(f"{label}: SIGTERM did not end it")
        check(status == 0, f"{label}: SIGTERM ended it with status {status}")
        check(re.search(r"^Option1=4\s*$", p.ini(), re.M), f"{label}: the flute was not saved:\n{p.ini()}")
        print(f"{label}: {ignored.name} ignored, SIGTERM closed it with the choice saved")
    finally:
        if p:
            p.kill()
        d.close()


def ignored_signals(binary):
    for start in STARTS:
        kept_ignored(binary, start)


if __name__ == "__main__":
    run(ignored_signals)
