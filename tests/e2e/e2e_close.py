# SPDX-License-Identifier: GPL-3.0-or-later
"""Closing the real window in the middle of things: during a held note, during a lit lamp and during
a valve chord, and ended by SIGTERM as at a logout. Each time the process ends at once with status 0,
the settings file is complete and no sound is left playing on the server."""

import re
import subprocess
import time

from harness import Display, Program, check, ini_text, run

KEYS = ["Left", "Top", "Option1", "Option2", "Check1", "Check2", "Check3", "Check4", "Check5"]


def streams(d):
    return subprocess.run(["pactl", "list", "short", "sink-inputs"], env=d.env, capture_output=True,
                          text=True, check=True).stdout.strip()


def close_while(d, binary, staff, setup, label):
    p = Program(d, binary, ini_text(option1=staff, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        check(streams(d) != "", f"{label}: the program plays into the sound server")
        p.tap("Right", hold=0.02)
        time.sleep(0.5)
        setup(p)
        took = p.close(timeout=1.0)
        left = streams(d)
        print(f"closed {label}: the process ended {took * 1000:.0f} ms after the close")
        ini = p.ini()
        for key in KEYS:
            check(re.search(rf"^{key}=-?\d+\s*$", ini, re.M), f"{label}: {key} missing from\n{ini}")
        check(left == "", f"{label}: a stream is left playing on the server: {left}")
    finally:
        for key in ("Right", "a", "1"):
            try:
                p.key_up(key)
            except Exception:
                pass
        p.kill()


def terminated_during_a_held_note(d, binary):
    """A logout or shutdown sends SIGTERM: the choices are saved just as on a close."""
    p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        p.click((298, 64))  # the bass staff
        p.tap("Right", hold=0.02)
        p.key_down("Right")
        time.sleep(0.2)
        status = p.terminate()
        check(status == 0, f"SIGTERM: the program ended with status {status}")
        check(re.search(r"^Option1=1\s*$", p.ini(), re.M), f"SIGTERM: the staff was not saved:\n{p.ini()}")
        check(streams(d) == "", "SIGTERM: a stream is left playing on the server")
        print("terminated during a held note: saved and ended with status 0")
    finally:
        p.key_up("Right")
        p.kill()


def closing_under_load(binary):
    d = Display(sound=True)
    try:
        close_while(d, binary, 0, lambda p: (p.key_down("Right"), time.sleep(0.2)), "during a held note")
        close_while(d, binary, 0, lambda p: (p.tap("a"), time.sleep(0.1)), "during a lit lamp")
        close_while(d, binary, 2, lambda p: p.key_down("1"), "during a valve chord")
        terminated_during_a_held_note(d, binary)
    finally:
        d.close()


if __name__ == "__main__":
    run(closing_under_load, sound=True)
