#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A library that only an opt-in feature uses costs a start that does not use the feature nothing:
the executable does not need it (no NEEDED entry, so neither it nor its own dependencies are
mapped and relocated before main), and the process has not loaded it when its first frame is
painted, with or without a sound server.

    check_startup_libraries.py PROGRAM FIRST_FRAME_PROBE
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import SKIPPED, Display, missing_tools  # noqa: E402

# Soname stems of the libraries only an opt-in feature uses, and that feature. libasound is not
# here: the ALSA sound output, the fallback where there is no sound server, needs it too.
OPT_IN = {
    "libaubio": "the microphone's pitch detection",
}
# Present at every first frame: a list without it was not read right.
ALWAYS = "libQt6Widgets"
INI = "[WinPos]\nLeft=0\nTop=0\n[Config]\nOption1=0\nOption2=1\nCheck1=1\nCheck2=0\nCheck3=0\nCheck4=1\nCheck5=1\n"


def opt_in_among(names):
    return [f"{name} ({OPT_IN[stem]})" for name in names for stem in OPT_IN
            if re.match(rf"{re.escape(stem)}[.-]", os.path.basename(name))]


def needed(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def mapped_at_first_frame(probe, sound):
    d = Display(sound=sound)
    try:
        with open(os.path.join(d.tmp, "Lirabel.ini"), "w", encoding="ascii") as f:
            f.write(INI)
        out = subprocess.run([probe], env=d.env, cwd=d.tmp, capture_output=True, text=True, timeout=60)
        return out.stdout.split()
    finally:
        d.close()


def main(program, probe):
    missing = missing_tools(sound=True)
    if missing:
        print(f"SKIPPED: not installed: {', '.join(missing)}")
        return SKIPPED
    failures = []
    linked = needed(program)
    if not any(name.startswith(ALWAYS) for name in linked):
        failures.append(f"readelf lists no {ALWAYS} among {linked}")
    failures += [f"the executable needs {name}" for name in opt_in_among(linked)]
    for sound in (False, True):
        where = "with a sound server" if sound else "without a sound server"
        mapped = mapped_at_first_frame(probe, sound)
        if not any(os.path.basename(name).startswith(ALWAYS) for name in mapped):
            failures.append(f"{where}: no first frame, or no {ALWAYS} mapped at it: {mapped[:5]}")
        failures += [f"{where}: loaded at the first frame: {name}" for name in opt_in_among(mapped)]
        print(f"{where}: {len(mapped)} shared objects mapped at the first frame")
    for line in failures:
        print(f"FAILED: {line}")
    if failures:
        return 1
    print("passed: no library of an opt-in feature is linked or loaded at the first frame")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
