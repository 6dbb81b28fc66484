# SPDX-License-Identifier: GPL-3.0-or-later
"""Every way the window can go ends the program within a second with status 0, the settings
written and no note left sounding: the close button, the window destroyed by another client,
SIGTERM, SIGINT and SIGHUP. Each is tried while a held note sounds and while start-up still waits
for a sound server that accepts the connection and never answers; there the wait ends at once and
the settings saved are the restored ones, never a half-restored state."""

import re
import signal
import subprocess
import time

from harness import EXIT_SLOWDOWN, Display, Failure, Program, check, ini_text, run

KEYS = ["Left", "Top", "Option1", "Option2", "Check1", "Check2", "Check3", "Check4", "Check5"]

WAYS = {
    "the close button": lambda p: p.probe("close", p.window),
    "the window destroyed": lambda p: p.xdo("windowclose", p.window),
    "SIGTERM": lambda p: p.proc.send_signal(signal.SIGTERM),
    "SIGINT": lambda p: p.proc.send_signal(signal.SIGINT),
    "SIGHUP": lambda p: p.proc.send_signal(signal.SIGHUP),
}


def streams(d):
    return subprocess.run(["pactl", "list", "short", "sink-inputs"], env=d.env, capture_output=True,
                          text=True, check=True).stdout.strip()


def end_by(p, way, label, within=1.0):
    """Takes the window away by `way`; the process must be gone within `within` seconds, status 0."""
    t0 = time.time()
    WAYS[way](p)
    within *= EXIT_SLOWDOWN
    try:
        status = p.proc.wait(within)
    except subprocess.TimeoutExpired:
        p.kill()
        raise Failure(f"{label}: the program still ran {within} s after {way}")
    check(status == 0, f"{label}: ended by {way} with status {status}")
    return time.time() - t0


def saved(p, label, want):
    ini = p.ini()
    for key in KEYS:
        check(re.search(rf"^{key}=-?\d+\s*$", ini, re.M), f"{label}: {key} missing from\n{ini}")
    for key, value in want.items():
        check(re.search(rf"^{key}={value}\s*$", ini, re.M), f"{label}: {key} is not {value} in\n{ini}")


def while_a_note_sounds(d, binary, way):
    label = f"{way}, a note held"
    p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        p.click((298, 64))  # the bass staff: a choice of this run, to be saved
        p.tap("Right", hold=0.02)
        p.key_down("Right")  # the next question's note sounds while the key is held
        time.sleep(0.2)
        check(streams(d) != "", f"{label}: nothing plays into the sound server")
        took = end_by(p, way, label)
        saved(p, label, {"Option1": 1})
        check(streams(d) == "", f"{label}: a stream is left playing: {streams(d)}")
        print(f"{label}: ended {took * 1000:.0f} ms after it, settings saved, nothing sounding")
    finally:
        try:
            p.key_up("Right")
        except subprocess.CalledProcessError:
            pass
        p.kill()


def during_load(d, binary, way):
    """The sound server is stopped: it takes the connection and never answers, so start-up waits
    for it (up to two seconds) with the window shown."""
    label = f"{way}, start-up waiting for the sound server"
    # The trumpet staff with the syllables shown: none of it is the first run's default, and all
    # of it is restored only after the wait.
    p = Program(d, binary, ini_text(option1=2, option2=1, checks=(1, 1, 0, 1, 0)))
    try:
        p.proc = subprocess.Popen([p.exe], env=d.env, cwd=p.folder)
        deadline = time.time() + 10
        while p.window is None and time.time() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=d.env,
                                   capture_output=True, text=True).stdout.split()
            p.window = found[0] if found else None
            time.sleep(0.02)
        check(p.window is not None, f"{label}: the window did not appear")
        time.sleep(0.2)
        check(p.proc.poll() is None, f"{label}: the program ended before it was asked to")
        # Within a second of it, so within the wait (two seconds from the start): the wait ends.
        took = end_by(p, way, label)
        saved(p, label, {"Option1": 2, "Check2": 1, "Check5": 0})
        print(f"{label}: ended {took * 1000:.0f} ms after it, the restored choices saved")
    finally:
        p.kill()


def every_way_out(binary):
    d = Display(sound=True)
    try:
        for way in WAYS:
            while_a_note_sounds(d, binary, way)
        d.pulse.send_signal(signal.SIGSTOP)
        try:
            for way in WAYS:
                during_load(d, binary, way)
        finally:
            d.pulse.send_signal(signal.SIGCONT)
    finally:
        d.close()


if __name__ == "__main__":
    run(every_way_out, sound=True)
