# SPDX-License-Identifier: GPL-3.0-or-later
"""No holder of the one-window lock that is no window keeps the program from starting: a lock held
by another program, or a first window stopped with SIGSTOP, gives way within a second, and the
stopped window, once it goes on, leaves the settings file to the newer one. Two windows started
at once still end as one, one settings file has one window whatever the runtime folder, no peer
of the socket holds up the window, and nothing the program opens reaches a child past exec."""

import os
import re
import signal
import socket
import subprocess
import tempfile
import time

from harness import Display, EXIT_SLOWDOWN, Program, check, end_group, ini_text, run

BASS_STAFF = (298, 64)
TREBLE_STAFF = (178, 64)
SOCKET = "org.lirabel.Lirabel.socket"
LOCK = "org.lirabel.Lirabel.lock"


def windows(d):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=d.env,
                          capture_output=True, text=True).stdout.split()


def staff(ini):
    found = re.search(r"^Option1=(\d+)\s*$", ini, re.M)
    return int(found.group(1)) if found else None


def timed_start(p, **kwargs):
    """Seconds until the window shows; returns once its first frames have painted."""
    t0 = time.time()
    p.start(settle=0, **kwargs)
    took = time.time() - t0
    time.sleep(0.5 * EXIT_SLOWDOWN)
    return took


def err_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def lock_held_by_another_program(d, binary):
    p = Program(d, binary, ini_text(option1=0))
    run_dir = d.env["XDG_RUNTIME_DIR"]
    holder = subprocess.Popen(["flock", "-x", os.path.join(run_dir, LOCK), "sleep", "60"], start_new_session=True)
    try:
        deadline = time.time() + 5
        while subprocess.run(["flock", "-n", os.path.join(run_dir, LOCK), "true"]).returncode == 0:
            check(time.time() < deadline, "flock never took the lock")
            time.sleep(0.02)
        err = os.path.join(d.tmp, "held.err")
        with open(err, "w") as e:
            took = timed_start(p, timeout=10, stderr=e)
        check(took < 2 * EXIT_SLOWDOWN, f"the window came {took:.2f} s after the start")
        check("no window answers" in err_text(err), f"nothing said on stderr: {err_text(err)!r}")
        p.click(BASS_STAFF)
        p.close()
        check(staff(p.ini()) == 1, f"the choice was not saved:\n{p.ini()}")
        print(f"a lock held by another program: the window came in {took:.2f} s")
    finally:
        p.kill()
        holder.kill()
        holder.wait()


def stopped_first_window(d, binary):
    first = Program(d, binary, ini_text(option1=0))
    second = first.twin()
    try:
        err = os.path.join(d.tmp, "stopped.err")
        with open(err, "w") as e:
            first.start(stderr=e)
        first.proc.send_signal(signal.SIGSTOP)
        took = timed_start(second, timeout=10)
        check(took < 2 * EXIT_SLOWDOWN, f"the window came {took:.2f} s after the start")
        print(f"a stopped first window: the new window came in {took:.2f} s")
        second.click(BASS_STAFF)

        # The stopped one goes on, is changed and closed first: the file is not its own any more.
        first.proc.send_signal(signal.SIGCONT)
        before = first.ini()
        first.click(TREBLE_STAFF)
        first.close()
        check(first.ini() == before, f"the older window wrote the file:\n{first.ini()}")
        check("not saved" in err_text(err), f"the older window said nothing: {err_text(err)!r}")

        # A start now asks the newer window, which answers.
        status = subprocess.run([second.exe], env=d.env, cwd=second.folder, timeout=20).returncode
        check(status == 0 and second.proc.poll() is None, f"a third start: status {status}")
        second.close()
        check(staff(second.ini()) == 1, f"the newer window's choice was lost:\n{second.ini()}")
        print("the older window, once it went on, left the settings file to the newer one")
    finally:
        first.kill()
        second.kill()


def racing_starts(d, binary):
    p = Program(d, binary, ini_text(option1=0))
    for attempt in range(5):
        procs = [subprocess.Popen([p.exe], env=d.env, cwd=p.folder, start_new_session=True) for _ in range(2)]
        try:
            deadline = time.time() + 20
            while time.time() < deadline and not (windows(d) and any(q.poll() is not None for q in procs)):
                time.sleep(0.05)
            time.sleep(0.5)
            shown = windows(d)
            ended = [q.returncode for q in procs if q.poll() is not None]
            check(len(shown) == 1 and ended == [0], f"attempt {attempt}: windows {shown}, ended with {ended}")
            subprocess.run([os.path.join(os.environ["LIRABEL_E2E_BIN"], "x11probe"), "close", shown[0]], env=d.env,
                           check=True)
            for q in procs:
                check(q.wait(10 * EXIT_SLOWDOWN) == 0, f"attempt {attempt}: status {q.returncode}")
        finally:
            for q in procs:
                if q.poll() is None:
                    q.kill()
                    q.wait()
                end_group(q.pid)
    print("two starts at once, five times: one window each time")


def two_runtime_folders_one_file(d, binary):
    first = Program(d, binary, ini_text(option1=0))
    try:
        first.start()
        other_run = tempfile.mkdtemp(dir=d.tmp, prefix="run-")
        env = dict(d.env, XDG_RUNTIME_DIR=other_run)
        t0 = time.time()
        status = subprocess.run([first.exe], env=env, cwd=first.folder, timeout=20).returncode
        check(status == 0, f"the start in another runtime folder ended with status {status}")
        check(windows(d) == [first.window], f"a second window on the same file: {windows(d)}")
        print(f"another runtime folder, the same file: the running window answered in {time.time() - t0:.2f} s")
        first.click(BASS_STAFF)
        first.close()
        check(staff(first.ini()) == 1, f"the choice was not saved:\n{first.ini()}")
    finally:
        first.kill()


def close_until_gone(p):
    """Closes the window; the seconds until the window has gone (the window's thread has run the
    close), whatever the process's own exit costs afterwards."""
    t0 = time.time()
    p.probe("close", p.window)
    while subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(p.proc.pid), "--name", "リラベル"],
                         env=p.d.env, capture_output=True).returncode == 0 and time.time() - t0 < 10:
        time.sleep(0.005)
    gone = time.time() - t0
    check(p.proc.wait(10 * EXIT_SLOWDOWN) == 0, f"the program ended with status {p.proc.returncode}")
    return gone


def idle_peers(d, binary):
    p = Program(d, binary, ini_text(option1=0))
    peers = []

    def idle(count):
        for _ in range(count):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            peers.append(s)

    try:
        p.start()
        alone = close_until_gone(p)
        p.start()
        path = os.path.join(d.env["XDG_RUNTIME_DIR"], SOCKET)
        slow = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        slow.connect(path)
        peers.append(slow)
        for ch in b"activate\n":  # a request sent a byte at a time is still heard
            slow.send(bytes([ch]))
            time.sleep(0.02)
        slow.settimeout(5)
        answer = b""
        while b"ok\n" not in answer:
            piece = slow.recv(64)
            check(piece, f"the slow peer's answer: {answer!r}")
            answer += piece

        idle(8)
        t0 = time.time()
        status = subprocess.run([p.exe], env=d.env, cwd=p.folder, timeout=20).returncode
        asked = time.time() - t0
        check(status == 0, f"a second start beside idle peers: status {status}")
        check(asked < 1.0 * EXIT_SLOWDOWN, f"a second start beside eight idle peers took {asked:.2f} s")
        idle(8)
        busy = close_until_gone(p)
        check(busy < alone + 0.2 * EXIT_SLOWDOWN, f"the close took {busy:.2f} s with idle peers, {alone:.2f} s without")
        print(f"idle peers on the socket: a second start answered in {asked:.2f} s, the close took "
              f"{busy:.2f} s ({alone:.2f} s alone)")
    finally:
        for s in peers:
            s.close()
        p.kill()


def descriptors_close_on_exec(d, binary):
    p = Program(d, binary, ini_text(option1=0))
    try:
        p.start()
        time.sleep(1)  # the synthesizer and the sound output are up by now
        open_ones = []
        for fd in os.listdir(f"/proc/{p.proc.pid}/fdinfo"):
            if int(fd) <= 2:
                continue
            with open(f"/proc/{p.proc.pid}/fdinfo/{fd}") as f:
                flags = int(re.search(r"^flags:\s+(\d+)", f.read(), re.M).group(1), 8)
            if not flags & 0o2000000:
                open_ones.append(f"{fd} -> {os.readlink(f'/proc/{p.proc.pid}/fd/{fd}')}")
        check(not open_ones, f"descriptors a child would keep past exec: {open_ones}")
        p.close()
        print("every descriptor of the running program is close-on-exec")
    finally:
        p.kill()


def lock_holders(binary):
    for case in (lock_held_by_another_program, stopped_first_window, racing_starts, two_runtime_folders_one_file,
                 idle_peers, descriptors_close_on_exec):
        d = Display(sound=case is descriptors_close_on_exec)  # the sound server's connection too
        try:
            case(d, binary)
        finally:
            d.close()


if __name__ == "__main__":
    run(lock_holders)
