# SPDX-License-Identifier: GPL-3.0-or-later
"""The display going away ends the run as a close does, only with status 1: the choices of the run
are saved, with the window's last place, and a line on stderr says so. Tried with the X server
stopped and killed, with the window's client killed as xkill does, while a note is held, while
listening, and while start-up still waits for a sound server that never answers; there the
choices saved are the ones start-up restores."""

import re
import signal
import subprocess
import time

from harness import EXIT_SLOWDOWN, Display, Failure, Program, check, ini_text, run

FLUTE_BUTTON = (298, 136)  # Option1(4)
PLACE = (123, 77)

LOSSES = {
    "the X server stopped": lambda d, p: xserver(d).send_signal(signal.SIGTERM),
    "the X server killed": lambda d, p: xserver(d).send_signal(signal.SIGKILL),
    "the window's client killed": lambda d, p: subprocess.run(["xkill", "-id", p.window], env=d.env,
                                                              check=True, capture_output=True),
}


def xserver(d):
    return d.procs[0]  # the Display starts its Xvfb first


def values(ini):
    return dict(re.findall(r"^(\w+)=(-?\d+)\s*$", ini, re.M))


def start(d, p):
    """Starts the program with its stderr kept; returns once its window is shown."""
    p.proc = subprocess.Popen([p.exe], env=d.env, cwd=p.folder, stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 20
    while p.window is None and time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=d.env,
                               capture_output=True, text=True).stdout.split()
        p.window = found[0] if found else None
        check(p.proc.poll() is None, f"the program ended at start-up with status {p.proc.returncode}")
        time.sleep(0.02)
    check(p.window is not None, "the window did not appear")


def lose_display(d, p, loss, label):
    """Takes the display away; the program must end within three seconds with status 1 and say why."""
    LOSSES[loss](d, p)
    try:
        _, err = p.proc.communicate(timeout=3 * EXIT_SLOWDOWN)
    except subprocess.TimeoutExpired:
        p.kill()
        raise Failure(f"{label}: the program still ran 3 s after the display went")
    status = p.proc.returncode
    check(status == 1, f"{label}: ended with status {status}, stderr:\n{err}")
    check("display lost; settings saved" in err, f"{label}: nothing said on stderr:\n{err}")
    return err


def after_choices(binary, loss, held, listening):
    label = loss + (", a note held" if held else "") + (", listening" if listening else "")
    d = Display(sound=True)
    p = None
    try:
        ini = ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 1), left=40, top=30)
        if listening:
            ini += "[Listen]\nMicrophone=1\nMidiKeyboard=0\nA4=440\n"
        p = Program(d, binary, ini)
        start(d, p)
        time.sleep(0.5)
        p.xdo("windowmove", p.window, str(PLACE[0]), str(PLACE[1]))
        p.click(FLUTE_BUTTON)  # the flute: the choice of this run
        time.sleep(0.2)
        if held:
            p.tap("Right", hold=0.02)
            p.key_down("Right")  # the next question's note sounds while the key is held
            time.sleep(0.2)
        lose_display(d, p, loss, label)
        v = values(p.ini())
        check((v.get("Option1"), v.get("Option2")) == ("4", "3"), f"{label}: the flute is not saved:\n{p.ini()}")
        check((v.get("Left"), v.get("Top")) == tuple(str(c) for c in PLACE),
              f"{label}: the window's last place is not saved:\n{p.ini()}")
        print(f"{label}: status 1, the flute and the place saved")
    finally:
        if p:
            p.kill()
        d.close()


def during_load(binary, loss):
    """The sound server is stopped: it takes the connection and never answers, so start-up waits
    for it with the window shown, before the saved choices are restored."""
    label = f"{loss}, start-up waiting for the sound server"
    d = Display(sound=True)
    p = None
    try:
        # No Check3 line: the save adds it, so a file left as it was is told from one saved.
        ini = ini_text(option1=2, option2=1, checks=(1, 1, 0, 1, 0), left=PLACE[0], top=PLACE[1])
        ini = ini.replace("Check3=0\n", "")
        p = Program(d, binary, ini)
        d.pulse.send_signal(signal.SIGSTOP)
        try:
            start(d, p)
            time.sleep(0.2)
            check(p.proc.poll() is None, f"{label}: the program ended before it was asked to")
            lose_display(d, p, loss, label)
        finally:
            d.pulse.send_signal(signal.SIGCONT)
        v = values(p.ini())
        want = {"Option1": "2", "Option2": "1", "Check1": "1", "Check2": "1", "Check3": "0", "Check4": "1",
                "Check5": "0", "Left": str(PLACE[0]), "Top": str(PLACE[1])}
        check(v == want, f"{label}: not the restored choices:\n{p.ini()}")
        print(f"{label}: status 1, the restored choices saved")
    finally:
        if p:
            p.kill()
        d.close()


def display_lost(binary):
    after_choices(binary, "the X server stopped", held=False, listening=False)
    after_choices(binary, "the X server killed", held=True, listening=False)
    after_choices(binary, "the window's client killed", held=True, listening=False)
    after_choices(binary, "the X server killed", held=False, listening=True)
    during_load(binary, "the X server killed")
    during_load(binary, "the window's client killed")


if __name__ == "__main__":
    run(display_lost, sound=True)
