# SPDX-License-Identifier: GPL-3.0-or-later
"""Opening the window's menu over and over costs no memory: a thousand openings from the keyboard
(the menu key, then Esc; the first item highlighted, as the keyboard does) leave the resident set
within 256 kB of where it stood after the first hundred."""

import subprocess
import time

from harness import Display, Program, check, ini_text, run

OPENINGS = 1000
BATCH = 50  # openings per xdotool run, to keep the thousand within half a minute
LIMIT_KB = 256


def resident_kb(p):
    with open(f"/proc/{p.proc.pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS")


def open_and_close(p, times):
    steps = []
    for _ in range(times):
        steps += ["key", "Menu", "sleep", "0.01", "key", "Escape", "sleep", "0.005"]
    p.xdo(*steps)


def menu_shows(p):
    """The windows the program has mapped since its own: an open menu."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p.proc.pid), "--name", ""],
                           env=p.d.env, capture_output=True, text=True).stdout.split()
    return [w for w in found if w != p.window]


def menu_memory(binary):
    d = Display()
    p = None
    try:
        p = Program(d, binary, ini_text())
        p.start()
        open_and_close(p, 100)
        time.sleep(0.3)
        after_100 = resident_kb(p)
        for _ in range((OPENINGS - 100) // BATCH):
            open_and_close(p, BATCH)
            check(p.proc.poll() is None, "the program ended while the menu was opened")
        time.sleep(0.3)
        after_1000 = resident_kb(p)
        # Still the menu that opens: the keys above did reach it.
        p.tap("Menu")
        p.wait_for("the menu", lambda: menu_shows(p))
        p.tap("Escape")
        grown = after_1000 - after_100
        print(f"resident set after 100 openings {after_100} kB, after {OPENINGS} {after_1000} kB ({grown:+d} kB)")
        check(grown <= LIMIT_KB, f"the resident set grew by {grown} kB from 100 to {OPENINGS} openings")
        p.close()
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(menu_memory)
