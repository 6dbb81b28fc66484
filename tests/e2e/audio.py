# SPDX-License-Identifier: GPL-3.0-or-later
"""Loudness of a recording, window by window. A sound server's monitor does not keep wall-clock
time exactly, so the tests look at the shape of what was recorded rather than at offsets."""

import array
import math
import wave


def levels(path, window=0.02):
    """RMS level in dB of each `window` seconds of a 16-bit recording (its first channel)."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise RuntimeError(f"{path}: expected 16-bit samples")
        channels, rate = w.getnchannels(), w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    samples = data[::channels]
    step = max(1, int(rate * window))
    out = []
    for i in range(0, len(samples) - step + 1, step):
        chunk = samples[i:i + step]
        rms = math.sqrt(sum(s * s for s in chunk) / len(chunk)) / 32768.0
        out.append(20 * math.log10(rms) if rms > 0 else float("-inf"))
    return out


def loud_spans(db, threshold=-45.0):
    """(first, last) window indices of each run of windows louder than threshold."""
    spans, start = [], None
    for i, v in enumerate(db + [float("-inf")]):
        if v > threshold and start is None:
            start = i
        elif v <= threshold and start is not None:
            spans.append((start, i - 1))
            start = None
    return spans
