# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's own stream on a real sound server (a private PulseAudio with a null output): named
for the mixer, corked while idle and sounding at once after a silence; the server killed and
started again while the window runs, after which a tap sounds on the instrument chosen before; and a
server that accepts the connection and never answers, which leaves the window painted and closing
at once."""

import os
import re
import socket
import subprocess
import time

from audio import levels, loud_spans
from harness import (GREEN_IDLE, GREEN_LAMP, Display, Program, check, ini_text, near, run)

WINDOW = 0.02
CHECK1 = (96, 396)  # 音符表示固定


def sink_inputs(d):
    """The server's playback streams as dicts of their fields and properties."""
    out = d.pactl("list", "sink-inputs")
    streams = []
    for block in out.split("Sink Input #")[1:]:
        fields = dict(re.findall(r"^\s*([\w.]+)(?::| =) \"?(.*?)\"?$", block, re.M))
        streams.append(fields)
    return streams


def the_stream(d, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        streams = sink_inputs(d)
        if len(streams) == 1:
            return streams[0]
        time.sleep(0.05)
    raise AssertionError(f"expected one stream on the server, found {sink_inputs(d)}")


def wait_corked(d, want, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if the_stream(d).get("Corked") == ("yes" if want else "no"):
            return time.time()
        time.sleep(0.05)
    raise AssertionError(f"the stream did not become {'corked' if want else 'uncorked'} within {timeout} s")


def spans_of(wav):
    db = levels(wav, WINDOW)
    return db, loud_spans(db)


def tap_after_silence_and_the_mixer_name(d, binary):
    p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        s = the_stream(d)
        for key, want in (("application.name", "リラベル"), ("media.name", "リラベル"),
                          ("application.icon_name", "lirabel"), ("media.role", "music"),
                          ("application.id", "org.lirabel.Lirabel")):
            check(s.get(key) == want, f"{key} is {s.get(key)!r}, not {want!r}")
        wait_corked(d, True, 3.0)
        print("idle: the stream is corked")
        wav = os.path.join(d.tmp, "after-silence.wav")
        d.record(wav)
        time.sleep(2.0)
        p.tap("Right", hold=0.05)
        wait_corked(d, False, 1.0)
        time.sleep(1.5)
        d.stop_recording()
        _, spans = spans_of(wav)
        check(len(spans) == 1, f"the tap after a silence sounds once: {spans}")
        wait_corked(d, True, 4.0)
        print("a tap after silence sounds, and the stream is corked again after it")
        p.close()
    finally:
        p.kill()


def held_note_shape(p, d, name):
    """Holds Right for a second while recording; the loudness 0.2 s and 0.9 s into the note, in dB."""
    wav = os.path.join(d.tmp, name)
    d.record(wav)
    time.sleep(1.5)
    p.key_down("Right")
    time.sleep(1.2)
    p.key_up("Right")
    time.sleep(1.0)
    d.stop_recording()
    db, spans = spans_of(wav)
    check(len(spans) >= 1, f"{name}: the note sounds")
    first = spans[0][0]
    early = db[first + int(0.2 / WINDOW)]
    late = db[first + int(0.9 / WINDOW)]
    return early, late


def sound_server_restarted(d, binary):
    # The trumpet holds its tone while the key is held; a piano, the instrument of a synthesizer
    # that lost its programme, dies away.
    p = Program(d, binary, ini_text(option1=2, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        before = held_note_shape(p, d, "before.wav")
        print(f"before the restart: {before[0]:.1f} dB, then {before[1]:.1f} dB")
        d.restart_pulse()
        the_stream(d, timeout=5.0)
        print("the stream is back on the restarted server")
        after = held_note_shape(p, d, "after.wav")
        print(f"after the restart: {after[0]:.1f} dB, then {after[1]:.1f} dB")
        check(before[0] - before[1] < 6, f"the trumpet holds its tone: {before}")
        check(after[0] - after[1] < 6, f"after the restart the note is still a trumpet's: {after}")
        check(abs(after[0] - before[0]) < 6, f"as loud as before: {before} {after}")
        took = p.close()
        print(f"closed {took * 1000:.0f} ms after the close")
    finally:
        p.kill()


def hung_server(binary):
    d = Display(sound=False)
    hung = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    path = os.path.join(d.tmp, "hung-native")
    hung.bind(path)
    hung.listen(16)  # accepts into the backlog, never answers
    d.env["PULSE_SERVER"] = f"unix:{path}"
    p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        t0 = time.time()
        p.proc = subprocess.Popen([p.exe], env=d.env, cwd=p.folder)
        window = None
        while time.time() - t0 < 5 and not window:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"], env=d.env,
                                 capture_output=True, text=True).stdout.split()
            window = out[0] if out else None
            time.sleep(0.02)
        check(window, "the window appears")
        p.window = window
        p.wait_for("the window to be painted", lambda: near(p.pixel(GREEN_LAMP), GREEN_IDLE), timeout=1.0)
        painted = time.time() - t0
        print(f"painted {painted * 1000:.0f} ms after the start, while the sound server hangs")
        check(painted < 1.5, "painted before the count gives up on the server")
        # The window painted during the wait does not show the saved choices yet: a click there
        # (on 音符表示固定, ticked in the file) must not act once they are restored.
        p.click(CHECK1)
        time.sleep(2.5)
        took = p.close(timeout=1.0)
        print(f"closed {took * 1000:.0f} ms after the close")
        check(re.search(r"^Check4=1\s*$", p.ini(), re.M), "the settings are saved")
        check(re.search(r"^Check1=1\s*$", p.ini(), re.M), "a click made during the wait changed nothing")
    finally:
        p.kill()
        hung.close()
        d.close()


def sound_server_stream(binary):
    d = Display(sound=True)
    try:
        tap_after_silence_and_the_mixer_name(d, binary)
        sound_server_restarted(d, binary)
    finally:
        d.close()
    hung_server(binary)


if __name__ == "__main__":
    run(sound_server_stream)
