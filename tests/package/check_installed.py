#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed program as a user meets it: started from its place under /usr on a private X
server with a sound server, its window shows and it plays into the server; closed the way a
window manager closes it, it ends at once, its settings are in the user's own file, and nothing
under /usr was written. Run by scripts/package-test.sh with the package installed.
Usage: check_installed.py PROGRAM (LIRABEL_E2E_BIN names the folder of x11probe)"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import SOUND_TOOLS, DISPLAY_TOOLS, Display, Failure, Program, check, missing_tools  # noqa: E402

KEYS = ["Left", "Top", "Option1", "Option2", "Check1", "Check2", "Check3", "Check4", "Check5"]


class InstalledProgram(Program):
    """The program where the package put it: run in place, never copied."""

    def __init__(self, display, exe):
        self.d = display
        self.env = dict(display.env)
        self.folder = display.tmp
        self.exe = exe
        self.ini_path = os.path.join(display.env["XDG_CONFIG_HOME"], "Lirabel", "Lirabel.ini")
        self.proc = None
        self.window = None


def written_under_usr(since):
    """Files and folders under /usr changed after the marker file `since`."""
    out = subprocess.run(["find", "/usr", "-xdev", "-newer", since, "-print"], capture_output=True, text=True)
    return [line for line in out.stdout.splitlines() if line]


def streams(d):
    return subprocess.run(["pactl", "list", "short", "sink-inputs"], env=d.env, capture_output=True,
                          text=True, check=True).stdout.strip()


def main(exe):
    missing = missing_tools(sound=True)
    check(not missing, f"not installed: {', '.join(missing)} (needed: {', '.join(DISPLAY_TOOLS + SOUND_TOOLS)})")
    d = Display(sound=True)
    p = InstalledProgram(d, exe)
    marker = tempfile.NamedTemporaryFile(prefix="lirabel-package-", delete=False)
    marker.close()
    problems = []
    stray = []
    before = set(subprocess.run(["find", "/usr", "-xdev", "-name", "Lirabel.ini"], capture_output=True,
                                text=True).stdout.split())
    try:
        time.sleep(1.1)  # a whole second past the marker: find compares times to the second on some file systems
        p.start()
        print(f"the installed program's window shows ({p.size()[0]} x {p.size()[1]})")
        check(streams(d) != "", "the installed program does not play into the sound server (soundfont?)")
        print("the installed program plays into the sound server")
        took = p.close(timeout=2.0)
        print(f"closed: the process ended {took * 1000:.0f} ms after the close")

        written = written_under_usr(marker.name)
        stray = [path for path in written if os.path.basename(path) == "Lirabel.ini" and path not in before]
        if written:
            problems.append("the program wrote under /usr: " + ", ".join(written))
        if not os.path.exists(p.ini_path):
            problems.append(f"no per-user settings file at {p.ini_path}")
        else:
            ini = p.ini()
            for key in KEYS:
                if not re.search(rf"^{key}=-?\d+\s*$", ini, re.M):
                    problems.append(f"{key} missing from the per-user settings file:\n{ini}")
            print(f"the settings were written to the per-user file {p.ini_path}")
        check(not problems, "\n".join(problems))
    finally:
        p.kill()
        d.close()
        os.unlink(marker.name)
        # A settings file this run left under /usr would outlive the package: take it away again.
        for path in stray:
            os.unlink(path)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Failure as e:
        print(f"FAILED: the installed program: {e}")
        sys.exit(1)
    print("passed: the installed program")
