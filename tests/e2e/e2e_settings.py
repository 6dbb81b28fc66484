# SPDX-License-Identifier: GPL-3.0-or-later
"""Closed and started again, the real window comes back with the staff, range, ticks and place it had."""

import os
import re
import subprocess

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


def installed_copy(binary):
    """Installed with `cmake --install --prefix`, the program keeps its settings in the user's own
    configuration folder: it reads a file an earlier portable run left beside it, and writes only
    $XDG_CONFIG_HOME/Lirabel/Lirabel.ini, never a file beside the installed binary."""
    d = Display()
    p = None
    try:
        prefix = os.path.join(d.tmp, "prefix")
        subprocess.run(["cmake", "--install", os.environ["LIRABEL_E2E_BUILD"], "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        exe = os.path.join(prefix, "bin", os.path.basename(binary))
        beside = os.path.join(prefix, "bin", "Lirabel.ini")
        old = "[WinPos]\nLeft=140\nTop=90\n[Config]\nOption1=4\nOption2=3\n"
        with open(beside, "w", encoding="ascii") as f:
            f.write(old)
        p = Program(d, exe)
        p.exe, p.folder, p.ini_path = exe, os.path.dirname(exe), os.path.join(d.env["XDG_CONFIG_HOME"], "Lirabel", "Lirabel.ini")
        p.start()
        geometry = p.xdo_out("getwindowgeometry", p.window)
        check("Position: 140,90" in geometry, f"the old file's place was read: {geometry}")
        p.click(TRUMPET_BUTTON)
        p.close()
        v = values(p.ini())
        check((v.get("Option1"), v.get("Option2")) == ("2", "1"), f"the per-user file holds the choice: {v}")
        with open(beside, encoding="ascii") as f:
            check(f.read() == old, "the file beside the installed binary was left as it was")
        check(sorted(os.listdir(os.path.dirname(exe))) == ["Lirabel.ini", "lirabel"],
              f"nothing new beside the installed binary: {os.listdir(os.path.dirname(exe))}")
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(settings_round_trip)
    run(installed_copy)
