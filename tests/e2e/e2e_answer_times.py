# SPDX-License-Identifier: GPL-3.0-or-later
"""Answer times on the real window: treble staff, one ledger line, table order, answer times on.
Each new note's first frame is read from the window's pixels (x11probe watch on its head), the
answer's key is pressed through xdotool 300, 700 and 1500 ms after it (and 120 ms for the other
questions), and the times the wrap's picture tells a screen reader are each within 10 ms of the
delay. Runs on a private session bus with its own accessibility bus."""

import os
import re
import subprocess
import time


if __name__ == "__main__":
    from a11ysession import run_inside_session

    run_inside_session(__file__, "answer times")

from harness import Display, Failure, Program, check, ini_text, note_head, run  # noqa: E402

# Treble staff, one ledger line, table order: C4 D4 ... A5 (steps -2 .. 10), 13 questions.
FIRST_STEP = -2
LETTERS = "cdefgabcdefga"
DELAYS = [300, 700, 1500] + [120] * 10
TOLERANCE_MS = 10


def wait_for(what, cond, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = cond()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}")


class Watch:
    """x11probe watching the point inside a note's head: the monotonic second it first went dark."""

    def __init__(self, p, step):
        x, y = note_head(step)
        self.proc = subprocess.Popen(
            [os.path.join(os.environ["LIRABEL_E2E_BIN"], "x11probe"), "watch", p.window, str(x), str(y - 4), "10000"],
            env=p.d.env, stdout=subprocess.PIPE, text=True)
        check(self.proc.stdout.readline().strip() == "ready", "the watch is ready")

    def seen(self):
        line = self.proc.stdout.readline().strip()
        self.proc.wait()
        check(line not in ("", "timeout"), "the new note shows")
        return float(line)


def press_at(p, when, letter):
    """Presses the key at the monotonic second `when`; returns when it went down, give or take
    half the returned span (the time xdotool took)."""
    while time.monotonic() < when:
        time.sleep(min(0.002, max(0.0, when - time.monotonic())))
    t0 = time.monotonic()
    p.xdo("keydown", letter)
    t1 = time.monotonic()
    time.sleep(0.03)
    p.xdo("keyup", letter)
    return (t0 + t1) / 2, (t1 - t0) / 2


def answer_times(binary):
    import pyatspi
    d = Display()
    p = None
    try:
        os.environ["DISPLAY"] = d.display
        d.env["QT_ACCESSIBILITY"] = "1"
        d.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        d.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        desktop = pyatspi.Registry.getDesktop(0)
        ini = ini_text(option1=0, option2=0, checks=(1, 0, 0, 0, 0)) + "[Practice]\nAnswerTimes=1\n"
        p = Program(d, binary, ini)
        p.start()
        app = wait_for("the program on the accessibility bus",
                       lambda: next((a for a in desktop if a is not None and a.name == "lirabel"), None))

        truths, spans = [], []
        watch = Watch(p, FIRST_STEP)
        p.tap("Right")
        frame = watch.seen()
        for q, (letter, delay) in enumerate(zip(LETTERS, DELAYS)):
            following = Watch(p, FIRST_STEP + q + 1) if q + 1 < len(LETTERS) else None
            down, span = press_at(p, frame + delay / 1000.0, letter)
            truths.append((down - frame) * 1000.0)
            spans.append(span * 1000.0)
            if following:
                frame = following.seen()

        mark = wait_for("the wrap's picture",
                        lambda: pyatspi.utils.findDescendant(app, lambda a: a.name == "解答時間"))
        said = wait_for("its times", lambda: mark.description)
        if os.environ.get("LIRABEL_E2E_SHOT"):
            p.probe("shot", p.window, os.environ["LIRABEL_E2E_SHOT"])
        times = [int(t) for t in re.findall(r"(\d+)ミリ秒", said)]
        check(len(times) == 4, f"the middle and three slowest answers: {said!r}")
        median, slowest = times[0], times[1:]
        worst = 0.0
        for got, q in zip(slowest, (2, 1, 0)):
            error = got - truths[q]
            worst = max(worst, abs(error))
            print(f"injected {DELAYS[q]} ms (true {truths[q]:.1f} +- {spans[q]:.1f}): measured {got} ms, "
                  f"error {error:+.1f} ms")
            check(abs(error) <= TOLERANCE_MS, f"the answer after {DELAYS[q]} ms reads {got} ms")
        middle = sorted(truths)[(len(truths) - 1) // 2]
        check(abs(median - middle) <= TOLERANCE_MS, f"the middle answer reads {median} ms, not about {middle:.0f}")
        print(f"worst error {worst:.1f} ms; xdotool's span at most +-{max(spans):.1f} ms")

        # The next key takes the picture off and is handled as usual.
        p.tap("Right")
        wait_for("the picture gone", lambda: not mark.getState().contains(pyatspi.STATE_SHOWING)
                 or pyatspi.utils.findDescendant(app, lambda a: a.name == "解答時間") is None)
        p.close()
        check("AnswerTimes=1" in p.ini(), "the choice stays as stored")
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(answer_times)
