# SPDX-License-Identifier: GPL-3.0-or-later
"""A minute of speech into the microphone names no note: the speaker test's recorded voice prompts
and sentences of a speech synthesizer, peaking at -10 dBFS over a quiet room, played into the
virtual microphone while a question stands. Neither lamp lights, the counters and the question stay
as they were; a right note played after it still lights green."""

import glob
import math
import os
import random
import shutil
import struct
import subprocess
import time
import wave

from e2e_counters import CORRECT_COUNT, WRONG_COUNT, window_part
from e2e_microphone import RATE, ini_with_microphone, our_recordings, play, tone_wav, write_wav
from harness import GREEN_LAMP, GREEN_LIT, RED_LAMP, RED_LIT, Display, Program, check, is_dark, near, note_head, run

A3_STEP = -4
SECONDS = 60.0
PEAK_DBFS = -10.0
ROOM_DBFS = -60.0

# Voices low and high, in four languages: statements, questions and long vowels.
SENTENCES = [
    ("en", "Please play the note shown on the staff, then wait for the next one."),
    ("en+f3", "Is this the right note? I think it was a little too low."),
    ("en-us", "Seven hundred and twenty questions, answered one after another."),
    ("en-us+f2", "Good morning. The weather today is cold and grey, with rain later."),
    ("de", "Bitte spiele die Note, die auf dem Notensystem steht."),
    ("fr+f4", "Bonjour, est-ce que tu entends la musique dans la salle?"),
    ("it", "La lezione di oggi comincia alle nove e finisce a mezzogiorno."),
    ("en-gb-scotland+m3", "Oh no, no, no. Say it again, slowly, and hold the last word."),
]


def read_mono(path):
    """A 16-bit PCM file as floats at RATE (channels mixed; another rate resampled linearly)."""
    with wave.open(path, "rb") as w:
        check(w.getsampwidth() == 2, f"{path} is 16-bit PCM")
        channels, rate = w.getnchannels(), w.getframerate()
        raw = w.readframes(w.getnframes())
    values = struct.unpack(f"<{len(raw) // 2}h", raw)
    mono = [sum(values[i:i + channels]) / channels / 32768.0 for i in range(0, len(values), channels)]
    if rate == RATE:
        return mono
    step = rate / RATE
    out = []
    for i in range(int((len(mono) - 1) / step)):
        x = i * step
        k = int(x)
        out.append(mono[k] + (x - k) * (mono[k + 1] - mono[k]))
    return out


def speech_clips(folder):
    """The recorded prompts (the noise left out) and the synthesized sentences, each peaking at 1."""
    recorded = sorted(f for f in glob.glob("/usr/share/sounds/alsa/*.wav") if not f.endswith("Noise.wav"))
    check(len(recorded) == 8, f"the speaker test's eight voice prompts (package alsa-utils), not {recorded}")
    check(shutil.which("espeak-ng") is not None, "espeak-ng (package espeak-ng) speaks the sentences")
    paths = list(recorded)
    for i, (voice, text) in enumerate(SENTENCES):
        path = os.path.join(folder, f"spoken-{i}.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-w", path, text], check=True)
        paths.append(path)
    clips = []
    for path in paths:
        samples = read_mono(path)
        top = max(abs(s) for s in samples)
        check(top > 0.0, f"{path} holds sound")
        clips.append([s / top for s in samples])
    return clips


def speech_wav(path, clips):
    """A minute of the clips one after another, 300 ms apart, over a room's quiet noise."""
    gap = [0.0] * int(0.3 * RATE)
    out = list(gap)
    while len(out) < SECONDS * RATE:
        for clip in clips:
            out += clip + gap
    del out[int(SECONDS * RATE):]
    rnd = random.Random(7)
    pole = math.exp(-2 * math.pi * 300.0 / RATE)
    low, noise = 0.0, []
    for _ in out:
        w = rnd.gauss(0.0, 1.0)
        low = pole * low + (1 - pole) * w
        noise.append(8.0 * low + 0.2 * w)
    room = 10 ** (ROOM_DBFS / 20) / math.sqrt(sum(n * n for n in noise) / len(noise))
    peak = 10 ** (PEAK_DBFS / 20)
    return write_wav(path, [s * peak + room * n for s, n in zip(out, noise)])


def speech_is_never_judged(binary):
    d = Display(sound=True)
    p = None
    player = None
    try:
        wav = speech_wav(os.path.join(d.tmp, "speech.wav"), speech_clips(d.tmp))
        p = Program(d, binary, ini_with_microphone((1, 0, 0, 0, 0)))
        p.start()
        deadline = time.time() + 3
        while not our_recordings(d) and time.time() < deadline:
            time.sleep(0.05)
        check(len(our_recordings(d)) == 1, "the microphone records")
        time.sleep(1.2)  # the null output's monitor takes up to a second to start delivering
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(A3_STEP))))
        time.sleep(0.3)
        counters = (window_part(d, p, CORRECT_COUNT), window_part(d, p, WRONG_COUNT))

        player = play(d, wav)
        lit = []
        started = time.time()
        while player.poll() is None and time.time() - started < SECONDS + 10:
            for name, place, colour in (("green", GREEN_LAMP, GREEN_LIT), ("red", RED_LAMP, RED_LIT)):
                if near(p.pixel(place), colour):
                    lit.append(f"{name} at {time.time() - started:.1f} s")
            time.sleep(0.05)
        check(player.poll() == 0, "the minute of speech played to its end")
        player = None
        time.sleep(0.5)
        check(not lit, f"no lamp lit during the speech ({', '.join(lit[:8])})")
        check((window_part(d, p, CORRECT_COUNT), window_part(d, p, WRONG_COUNT)) == counters,
              "the counters are as they were")
        check(is_dark(p.pixel(note_head(A3_STEP))), "the question is still A3")
        print(f"{SECONDS:.0f} s of speech at {PEAK_DBFS:.0f} dBFS: no lamp, counters and question unchanged")

        # The microphone was listening all along: a right note now lights green.
        player = play(d, tone_wav(os.path.join(d.tmp, "a3.wav"), 57))
        p.wait_for("the green lamp for a right A3 after the speech",
                   lambda: near(p.pixel(GREEN_LAMP), GREEN_LIT), timeout=2)
        player.wait(10)
        player = None
        print("a right note after the speech lights green")
        p.close()
        p = None
    finally:
        if player:
            player.kill()
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(speech_is_never_judged, sound=True)
