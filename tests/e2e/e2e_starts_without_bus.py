# SPDX-License-Identifier: GPL-3.0-or-later
"""Many starts in a row with no session bus, on two processors kept busy by loops of their own:
every start shows its window within five seconds and ends with status 0 at its close, never
tries to start a bus (a dbus-launch of the test's own on PATH notes any call and then hangs, as
a launcher forked from a busy thread can), and no process of ours is left once the run is over.

    e2e_starts_without_bus.py [COUNT] [SECONDS]

COUNT starts (20 unless told), the whole run bounded by SECONDS (600 unless told)."""

import os
import statistics
import subprocess
import sys
import time

from harness import EXIT_SLOWDOWN, Display, Failure, Program, check, group_members, ini_text, run

WINDOW_WITHIN = 5.0


def busy_cpus():
    """Two processors the test may use: the last two it is allowed on."""
    allowed = sorted(os.sched_getaffinity(0))
    return allowed[-2:] if len(allowed) >= 2 else allowed


def ours_left(folder):
    """Processes whose executable lies in folder (the copy under test) and are not zombies."""
    left = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{entry}/exe")
            with open(f"/proc/{entry}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if exe.startswith(folder + "/") and state != "Z":
            left.append(int(entry))
    return left


def starts_without_bus(binary):
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    bound = float(sys.argv[2]) if len(sys.argv) > 2 else 600.0
    cpus = busy_cpus()
    pin = ",".join(str(c) for c in cpus)
    d = Display()
    loops = []
    p = None
    groups = []
    try:
        check("DBUS_SESSION_BUS_ADDRESS" not in d.env, "the display names a session bus")
        check(not os.path.exists(os.path.join(d.env["XDG_RUNTIME_DIR"], "bus")), "the runtime folder has a bus")
        for cpu in cpus:
            loops.append(subprocess.Popen(["taskset", "-c", str(cpu), sys.executable, "-c", "while True: pass"]))
        # A bus launcher that tells on its caller and never answers.
        tools = os.path.join(d.tmp, "tools")
        os.makedirs(tools)
        called = os.path.join(d.tmp, "dbus-launch-called")
        with open(os.path.join(tools, "dbus-launch"), "w") as f:
            f.write(f"#!/bin/sh\necho \"$*\" >> {called}\nexec sleep 600\n")
        os.chmod(os.path.join(tools, "dbus-launch"), 0o755)
        env = dict(d.env, PATH=tools + os.pathsep + d.env.get("PATH", "/usr/bin:/bin"))
        p = Program(d, binary, ini_text())
        # The program runs on the busy processors only, beside the loops.
        real_exe = p.exe
        p.exe = os.path.join(p.folder, "pinned")
        with open(p.exe, "w") as f:
            f.write(f"#!/bin/sh\nexec taskset -c {pin} {real_exe} \"$@\"\n")
        os.chmod(p.exe, 0o755)
        took = []
        t_end = time.time() + bound
        for i in range(count):
            check(time.time() < t_end, f"the run took longer than {bound:.0f} s, after {i} starts")
            t0 = time.time()
            try:
                p.start(timeout=WINDOW_WITHIN * EXIT_SLOWDOWN, env=env, settle=0)
            except Failure as e:
                raise Failure(f"start {i + 1} of {count}: {e}")
            finally:
                if os.path.exists(called):
                    with open(called) as f:
                        raise Failure(f"start {i + 1} of {count} ran dbus-launch {f.read().strip()}")
            took.append(time.time() - t0)
            groups.append(p.proc.pid)
            p.close(timeout=10)
            left = group_members(p.proc.pid)
            check(not left, f"start {i + 1}: processes left in its group: {left}")
        left = ours_left(p.folder)
        check(not left, f"processes of ours left after the run: {left}")
        print(f"{count} starts on processors {pin} beside two busy loops, no session bus: window after "
              f"median {statistics.median(took):.2f} s, slowest {max(took):.2f} s; nothing left behind")
    finally:
        if p:
            p.kill()
        for loop in loops:
            loop.kill()
            loop.wait()
        d.close()


if __name__ == "__main__":
    import shutil
    if shutil.which("taskset") is None:
        print("SKIPPED: starts_without_bus: not installed: util-linux")
        sys.exit(77)
    run(starts_without_bus)
