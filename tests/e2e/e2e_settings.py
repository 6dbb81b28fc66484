# SPDX-License-Identifier: GPL-3.0-or-later
"""Closed and started again, the real window comes back with the staff, range, ticks and place it had."""

import re

from harness import Display, Program, check, run

TRUMPET_BUTTON = (298, 88)   # Option1(2) inside Frame1 / Picture2
FLUTE_BUTTON = (298, 136)    # Option1(4)
CHECK2 = (200, 396)
CHECK5 = (32, 420)


def values(ini):
    return dict(re.findall(r"^(\w+)=(-?\d+)\s*$", ini, re.M))


def settings_round_trip(binary):
    d = Display()
    p = q = None
    try:
        p = Program(d, binary)  # first run: no settings file
        p.start()
        p.click(TRUMPET_BUTTON)
        p.click(CHECK2)
        p.click(CHECK5)
        p.xdo("windowmove", p.window, "123", "77")
        p.close()
        first = p.ini()
        v = values(first)
        check(first.splitlines()[0] == "[WinPos]" and "[Config]" in first, f"settings file:\n{first}")
        check((v.get("Left"), v.get("Top")) == ("123", "77"), f"position saved: {v}")
        check((v.get("Option1"), v.get("Option2")) == ("2", "1"), f"trumpet, two ledger lines: {v}")
        check([v.get(f"Check{i}") for i in range(1, 6)] == ["1", "1", "0", "1", "0"], f"ticks: {v}")

        p.start()  # same folder, same file
        geometry = p.xdo_out("getwindowgeometry", p.window)
        check("Position: 123,77" in geometry, f"window restored at its place: {geometry}")
        p.close()
        check(values(p.ini()) == v, f"a second run keeps every choice:\n{p.ini()}")

        q = Program(d, binary, first.replace("Option1=2", "Option1=4").replace("Option2=1", "Option2=3"))
        q.start()
        q.close()
        check((values(q.ini())["Option1"], values(q.ini())["Option2"]) == ("4", "3"), "the flute comes back")
    finally:
        for x in (p, q):
            if x:
                x.kill()
        d.close()


if __name__ == "__main__":
    run(settings_round_trip)
