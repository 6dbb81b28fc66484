# SPDX-License-Identifier: GPL-3.0-or-later
"""Answering through the microphone on a real sound server: a private PulseAudio whose null output's
monitor is the microphone, notes rendered here and played into it with paplay. The right note lights
the green lamp and moves on once it has died away, a wrong one lights the red lamp and keeps the
question, and the program's own note (Check4 ticked) is never taken for an answer."""

import math
import os
import re
import signal
import struct
import subprocess
import time
import wave

from harness import (GREEN_IDLE, GREEN_LAMP, GREEN_LIT, RED_IDLE, RED_LAMP, RED_LIT, Program, Display, check,
                     ini_text, is_dark, near, note_head, run)

RATE = 48000
HEARD_GREY = (128, 128, 128)


def heard_head(step):
    """Centre of the grey head of a note heard, right of the asked note's head, in window coordinates."""
    x, y = note_head(step)
    return (x + 39, y)


def write_wav(path, samples):
    """Samples in -1..1 as a mono 16-bit WAV file at RATE, for paplay to play into the microphone."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(32767 * s)))) for s in samples))
    return path


def tone_wav(path, midi_note, seconds=0.7, a4=440.0):
    """A brass-like tone: a few harmonics, a 10 ms attack and a 60 ms fade, then 0.3 s of silence."""
    f0 = a4 * 2 ** ((midi_note - 69) / 12)
    samples = []
    n = int(seconds * RATE)
    for i in range(n + int(0.3 * RATE)):
        t = i / RATE
        env = 0.0 if i >= n else min(1.0, t / 0.01, (n - i) / (0.06 * RATE))
        s = sum(a * math.sin(2 * math.pi * f0 * k * t) for k, a in ((1, 0.5), (2, 0.25), (3, 0.12)))
        samples.append(0.6 * env * s)
    return write_wav(path, samples)


def play(d, path):
    """Starts playing into the virtual microphone; the caller watches the window meanwhile."""
    return subprocess.Popen(["paplay", "--device=lirabel_null", path], env=d.env)


def our_recordings(d):
    out = d.pactl("list", "source-outputs")
    return [b for b in out.split("Source Output #")[1:] if re.search(r'media\.name = "リラベル"', b)]


def ini_with_microphone(checks, option1=0, option2=1):
    return ini_text(option1=option1, option2=option2, checks=checks) + "[Listen]\nMicrophone=1\nMidiKeyboard=0\nA4=440\n"


def microphone_answers(binary):
    d = Display(sound=True)
    p = None
    try:
        d.pactl("set-default-source", "lirabel_null.monitor")
        # Off by default: the window opens no recording at all.
        p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 0, 0)))
        p.start()
        time.sleep(0.5)
        check(our_recordings(d) == [], "with the tick off nothing records")
        p.close()
        p = None

        # Treble staff in table order: A3 (MIDI 57) first, then B3 (59).
        p = Program(d, binary, ini_with_microphone((1, 0, 0, 0, 0)))
        p.start()
        deadline = time.time() + 3
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.05)
        check(len(our_recordings(d)) == 1, "the microphone is one recording named リラベル")
        # A note already sounding when the first samples arrive has no attack to judge; the null
        # output's monitor takes up to a second to start delivering.
        time.sleep(1.2)
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))
        time.sleep(0.3)

        player = play(d, tone_wav(os.path.join(d.tmp, "a3.wav"), 57))
        p.wait_for("the green lamp", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT), timeout=2)
        check(player.poll() is None and is_dark(p.pixel(note_head(-4))),
              "the question stays while the played note sounds")
        player.wait(10)
        p.wait_for("the next note (B3) after the played one ended",
                   lambda: is_dark(p.pixel(note_head(-3))) and not is_dark(p.pixel(note_head(-4))), timeout=3)
        print("the right note lights green and moves on after it ends")

        time.sleep(0.3)
        player = play(d, tone_wav(os.path.join(d.tmp, "c4.wav"), 60))
        p.wait_for("the red lamp", lambda: near(p.pixel(RED_LAMP), RED_LIT), timeout=2)
        # C4 is drawn grey beside the asked B3, on its ledger line's step.
        check(near(p.pixel(heard_head(-2)), HEARD_GREY, tol=8), "the note heard is drawn grey beside the asked one")
        if os.environ.get("LIRABEL_E2E_SHOTS"):
            p.probe("shot", p.window, os.path.join(os.environ["LIRABEL_E2E_SHOTS"], "heard-note.ppm"))
        player.wait(10)
        p.wait_for("the red lamp to go idle", lambda: near(p.pixel(RED_LAMP), RED_IDLE), timeout=3)
        check(near(p.pixel(heard_head(-2)), (255, 255, 255), tol=8), "the grey note goes with the red lamp")
        check(is_dark(p.pixel(note_head(-3))), "a wrong note keeps the question")
        check(near(p.pixel(GREEN_LAMP), GREEN_IDLE), "the green lamp stays idle after a wrong note")
        print("a wrong note lights red and keeps the question")

        # The sound server dies and comes back: the microphone follows by itself, no menu opened.
        d.restart_pulse()
        d.pactl("set-default-source", "lirabel_null.monitor")
        deadline = time.time() + 8
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.1)
        check(len(our_recordings(d)) == 1, "the microphone records again once the server is back")
        time.sleep(1.2)
        player = play(d, tone_wav(os.path.join(d.tmp, "b3.wav"), 59))
        p.wait_for("the green lamp after the server came back", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT),
                   timeout=2)
        player.wait(10)
        print("after a restart of the sound server the microphone answers again")

        # The server hangs (stopped, its socket still taking connections): the recording that stops
        # delivering is given up on, each try meanwhile gets no answer and is dropped within its
        # bound, and once the server runs on a new recording answers the next question (C4).
        before = [r.split()[0] for r in our_recordings(d)]
        time.sleep(1.0)
        os.kill(d.pulse.pid, signal.SIGSTOP)
        try:
            time.sleep(8.0)
        finally:
            os.kill(d.pulse.pid, signal.SIGCONT)
        deadline = time.time() + 8
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.1)
        after = [r.split()[0] for r in our_recordings(d)]
        check(len(after) == 1 and after != before, f"a new recording after the hang ({before} then {after})")
        time.sleep(1.2)
        player = play(d, tone_wav(os.path.join(d.tmp, "c4-again.wav"), 60))
        p.wait_for("the green lamp after the server hung", lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT),
                   timeout=2)
        player.wait(10)
        print("a hung sound server is given up on and the microphone answers once it runs again")
        p.close()
        deadline = time.time() + 3
        while our_recordings(d) and time.time() < deadline:
            time.sleep(0.05)
        check(our_recordings(d) == [], "closing the window closes the microphone")
        p = None

        # Check4 ticked: the program sounds each question itself into the same null output, which its
        # microphone hears. It must not answer its own A3.
        p = Program(d, binary, ini_with_microphone((1, 0, 0, 1, 0)))
        p.start()
        time.sleep(1.5)
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))
        end = time.time() + 2.0
        while time.time() < end:
            check(near(p.pixel(GREEN_LAMP), GREEN_IDLE) and near(p.pixel(RED_LAMP), RED_IDLE),
                  "the program's own note is never judged")
            time.sleep(0.05)
        check(is_dark(p.pixel(note_head(-4))), "the question stays after the program's own note")
        print("the program's own note is not judged")
        p.close()
        p = None
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(microphone_answers, sound=True)
