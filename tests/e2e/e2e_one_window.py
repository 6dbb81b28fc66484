# SPDX-License-Identifier: GPL-3.0-or-later
"""One window per session: a second start brings the running window to the front and ends with
status 0 without opening a window of its own, so the first window's choices are the ones saved;
a socket and a lock left behind by a crash never block the next start."""

import os
import re
import subprocess
import time

from harness import SKIPPED, Display, Program, check, ini_text, run

BASS_STAFF = (298, 64)


def windows(d):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=d.env,
                          capture_output=True, text=True).stdout.split()


def stacking(d):
    """The top-level windows, topmost first (there is no window manager to reparent them)."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=d.env, capture_output=True, text=True,
                         check=True).stdout
    return [int(h, 16) for h in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M)]


def above(d, a, b):
    order = stacking(d)
    return order.index(int(a)) < order.index(int(b))


def second_start(p):
    t0 = time.time()
    status = subprocess.run([p.exe], env=p.d.env, cwd=p.folder, timeout=20).returncode
    return status, time.time() - t0


def one_window(binary):
    d = Display()
    p = cover = None
    try:
        p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)))
        p.start()
        # A crash leaves the socket and the lock file where they were.
        p.proc.kill()
        p.proc.wait()
        run_dir = d.env["XDG_RUNTIME_DIR"]
        check(any(n.endswith(".socket") for n in os.listdir(run_dir)), f"no socket to go stale: {os.listdir(run_dir)}")
        p.start()
        print("a start after a crash runs its window")

        cover = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"], env=d.env,
                                 stderr=subprocess.DEVNULL)
        p.wait_for("the other program's window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--class", "xmessage"], env=d.env,
            capture_output=True).returncode == 0, timeout=10)
        other = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "xmessage"], env=d.env,
                               capture_output=True, text=True).stdout.split()[0]
        p.xdo("windowraise", other)
        p.wait_for("the other window on top", lambda: above(d, other, p.window))

        status, seconds = second_start(p)
        check(status == 0, f"the second start ended with status {status}")
        check(seconds < 3, f"the second start took {seconds:.1f} s")
        p.wait_for("the running window on top", lambda: above(d, p.window, other))
        check(windows(d) == [p.window], f"one window only: {windows(d)}")
        check(p.proc.poll() is None, "the running program ended")
        print(f"a second start brought the window to the front and ended in {seconds:.2f} s")

        # The running window's choice is the one saved, with nothing of the second start's.
        p.click(BASS_STAFF)
        p.close()
        check(re.search(r"^Option1=1\s*$", p.ini(), re.M), f"the staff was not saved:\n{p.ini()}")

        # Once it has ended, the next start runs a window of its own again.
        p.start()
        p.close()
        print("after the close the next start runs its own window")
    finally:
        if cover:
            cover.kill()
            cover.wait()
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    import shutil
    import sys
    if not all(shutil.which(t) for t in ("xmessage", "xwininfo")):
        print("SKIPPED: one_window: not installed: x11-utils")
        sys.exit(SKIPPED)
    run(one_window)
