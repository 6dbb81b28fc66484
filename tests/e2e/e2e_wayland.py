# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window on Qt's native Wayland platform, where no server can be asked which keys are
down and the program follows them from its own key events: a headless sway, keys from one virtual
keyboard per run (wtype, with its own pauses between presses, as a person's keyboard sends them),
pictures from the compositor, sound into a private sound server. The window draws as it does on
X11; a held Right steps once and a held Space sounds for the hold; a mash leaves the drill at rest;
a key let go inside the menu opened by the Menu key is not left down; closing saves the settings."""

import os
import random
import sys
import time

from audio import levels, loud_spans
from harness import (GREEN_IDLE, GREEN_LAMP, RED_IDLE, RED_LAMP, SKIPPED, Failure, check, ini_text, is_dark,
                     missing_tools, near, note_head, started)
from wayland import WaylandDisplay, WaylandProgram, missing_wayland_tools, parse_ppm

WINDOW = 0.02
WIDTH, HEIGHT = 415, 480
WRONG_COUNT = [(x, y) for x in range(224, 245) for y in range(320, 337)]  # the wrong answers' counter
NEXT_FRAME = (240, 156)  # the next button's frame, above its caption
PLAY_FRAME = (298, 345)  # the play-sound button's frame, above its caption
PRESSED = (252, 63, 4)
CHECK4_MARK = [(x, y) for x in range(298, 308) for y in range(391, 401)]  # the sound box's tick
# The menu opens at the top of the staff picture and covers the staff's upper part.
MENU_AREA = [(x, y) for x in range(190, 260, 7) for y in range(30, 120, 7)]

# wtype needs a moment after it made its keyboard before the window takes its first key.
FIRST_KEY_PAUSE = ["-s", "300"]


def tap(key, hold_ms=30):
    return ["-P", key, "-s", str(hold_ms), "-p", key]


def pause(ms):
    return ["-s", str(ms)]


def window_picture(p):
    """The window's pixels, row by row, as bytes of RGB."""
    w, _, rgb = p.d.screen()
    x0, y0 = p.rect[:2]
    return b"".join(rgb[((y0 + y) * w + x0) * 3:((y0 + y) * w + x0 + WIDTH) * 3] for y in range(HEIGHT))


def x11_reference(binary, ini, steps):
    """The same window under Xvfb, at start and after each step's xdotool taps: the pictures to
    match. Keys there are answered from the X server's own key state."""
    shots = []
    with started(binary, ini, sound=True) as (d, p):
        for keys in [()] + steps:
            for key in keys:
                p.tap(key)
                time.sleep(0.8)
            time.sleep(0.5)
            path = os.path.join(d.tmp, f"shot{len(shots)}.ppm")
            p.probe("shot", p.window, path)
            with open(path, "rb") as f:
                w, h, rgb = parse_ppm(f.read())
            check((w, h) == (WIDTH, HEIGHT), f"the X11 window measures {w}x{h}")
            shots.append(rgb)
    return shots


def differing(a, b):
    """How many pixels differ, and the rectangle that holds them."""
    at = [(i // 3 % WIDTH, i // 3 // WIDTH) for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    if not at:
        return 0, None
    xs, ys = [x for x, _ in at], [y for _, y in at]
    return len(at), (min(xs), min(ys), max(xs), max(ys))


# Treble staff, one ledger line, table order (C4, D4, E4, ...), the note fixed and sounding.
DRILL = ini_text(option1=0, option2=0, checks=(1, 0, 0, 1, 0))


def reference_pictures(binary):
    """Under X11: the window at start, on its first note (C4), and after c, Right and e (on F4,
    two right, none wrong)."""
    return x11_reference(binary, DRILL, [("Right",), ("c", "Right", "e")])


def same_as(p, want, what):
    n, box = differing(window_picture(p), want)
    check(n == 0, f"{what}: {n} pixels differ from the window under X11, within {box}")


def draws_as_on_x11(d, binary, reference):
    p = WaylandProgram(d, binary, DRILL)
    try:
        p.start()
        check(p.size() == (WIDTH, HEIGHT), f"the window measures {p.size()}, not {WIDTH}x{HEIGHT}")
        time.sleep(0.3)
        same_as(p, reference[0], "at start")
        d.wtype(*FIRST_KEY_PAUSE, *tap("Right"))
        time.sleep(1.3)
        same_as(p, reference[1], "on the first note")
        print("the window measures 415x480 and draws as under X11, at start and on its first note")
        p.close()
    finally:
        p.kill()


def one_run_of_keys(d, binary, reference):
    """Right, c, Right held 1.5 s, e, 0.8 s apart, all from one keyboard: C4, c right and on to D4,
    one step to E4, e right and on to F4, as X11's taps of the same keys leave it."""
    p = WaylandProgram(d, binary, DRILL)
    try:
        p.start()
        zero = p.shot()
        zero = [zero.pixel(xy) for xy in WRONG_COUNT]
        d.wtype(*FIRST_KEY_PAUSE, *tap("Right"), *pause(800), *tap("c"), *pause(800), "-P", "Right",
                *pause(1500), "-p", "Right", *pause(800), *tap("e"))
        time.sleep(1.3)
        shot = p.shot()
        check([shot.pixel(xy) for xy in WRONG_COUNT] == zero, "the wrong answers' counter still shows 0")
        same_as(p, reference[2], "after the run of keys (on F4, two right)")
        print("one run of keys: c right and on, the held Right one step, e right and on")
        p.close()
    finally:
        p.kill()


def held_keys_sound_for_their_hold(d, binary, reference):
    p = WaylandProgram(d, binary, DRILL)
    try:
        p.start()
        shot = p.shot()
        check(any(is_dark(shot.pixel(xy)) for xy in CHECK4_MARK), "the sound box is ticked and usable")
        wav = os.path.join(d.tmp, "held.wav")
        d.record(wav)
        time.sleep(2.0)  # the monitor's first second or so never reaches the file
        # Right held past twice the repeat delay, then Space held 1.2 s (from 2.8 s to 4.0 s of
        # the run), its button looked at meanwhile.
        keys = d.wtype_async(*FIRST_KEY_PAUSE, "-P", "Right", *pause(1500), "-p", "Right", *pause(1000),
                             "-P", "space", *pause(1200), "-p", "space")
        looks = []
        while keys.elapsed() < 3.9:
            if keys.elapsed() > 3.0:
                looks.append(p.pixel(PLAY_FRAME))
            time.sleep(0.1)
        keys.wait()
        time.sleep(1.5)
        d.stop_recording()
        same_as(p, reference[1], "Right held past the repeat delay steps once, to C4")
        spans = loud_spans(levels(wav, WINDOW))
        print("loud spans (s): " + ", ".join(f"{a * WINDOW:.2f}-{(b + 1) * WINDOW:.2f}" for a, b in spans))
        check(len(spans) == 2, f"the held Right's note, then one note for the held Space: {spans}")
        lengths = [(b - a + 1) * WINDOW for a, b in spans]
        check(lengths[0] >= 1.4, f"the note sounds while Right is held 1.5 s ({lengths[0]:.2f} s)")
        check(lengths[1] >= 1.1, f"the note sounds while Space is held 1.2 s ({lengths[1]:.2f} s)")
        check(looks and all(near(c, PRESSED) for c in looks),
              f"the play button shows pressed while Space is held: {looks}")
        p.close()
    finally:
        p.kill()


def at_rest_after_a_mash(d, binary):
    # Trumpet staff, two ledger lines, table order, the note sounding: Right's note on the first
    # question (A3, written), then 48 letters in 4 s, none of them A: all wrong, nothing moves on.
    p = WaylandProgram(d, binary, ini_text(option1=2, option2=1, checks=(1, 0, 0, 1, 0)))
    try:
        p.start()
        wav = os.path.join(d.tmp, "mash.wav")
        d.record(wav)
        time.sleep(2.0)
        rng = random.Random(22)
        keys = [*FIRST_KEY_PAUSE, *tap("Right")]
        for _ in range(48):
            keys += [*tap(rng.choice("bcdefg"), 25), *pause(58)]
        d.wtype(*keys)
        mash_end = time.time()
        time.sleep(1.0)

        def picture():
            shot = p.shot()
            return ([is_dark(shot.pixel(note_head(s))) for s in range(-6, 14)], shot.pixel(GREEN_LAMP),
                    shot.pixel(RED_LAMP), shot.pixel(NEXT_FRAME))

        first = picture()
        check(near(first[1], GREEN_IDLE) and near(first[2], RED_IDLE),
              f"both lamps idle {time.time() - mash_end:.2f} s after the mash: {first[1:3]}")
        check(not near(first[3], PRESSED), "the next button is not pressed after the mash")
        while time.time() - mash_end < 4.0:
            check(picture() == first, f"the drill moved on its own {time.time() - mash_end:.2f} s after the mash")
            time.sleep(0.1)
        after = time.time() - mash_end
        d.stop_recording()
        db = levels(wav, WINDOW)
        quiet = int((after - 1.0 - 0.3) / WINDOW)
        loudest = max(db[-quiet:])
        print(f"mash: at rest 1 s after the last key; loudest of the last {quiet * WINDOW:.2f} s: {loudest:.1f} dBFS")
        check(max(db[:-quiet]) > -45, "Right's note was heard")
        check(loudest < -60, f"silent from 1 s after the mash ({loudest:.1f} dBFS)")
        p.close()
    finally:
        p.kill()


def menu_and_close(d, binary, reference):
    p = WaylandProgram(d, binary, DRILL)
    try:
        p.start()
        closed_look = [p.pixel(xy) for xy in MENU_AREA]
        wav = os.path.join(d.tmp, "menu.wav")
        d.record(wav)
        time.sleep(2.0)
        # Space goes down before the drill has started, where it plays nothing; the Menu key opens
        # the menu (at 0.5 s), Space is let go inside it (1.1 s), Esc closes it (1.4 s); then Right
        # is held a moment (2.0 s to 2.3 s). Had Space stayed down, its note would take over from
        # Right's and sound on until a release that never comes.
        keys = d.wtype_async(*FIRST_KEY_PAUSE, "-P", "space", *pause(200), *tap("Menu"), *pause(600), "-p", "space",
                             *pause(300), *tap("Escape"), *pause(600), *tap("Right", 300))
        keys.sleep_until(0.95)
        open_look = [p.pixel(xy) for xy in MENU_AREA]
        keys.sleep_until(1.8)
        after_esc = [p.pixel(xy) for xy in MENU_AREA]
        keys.wait()
        right_up = time.time()
        check(open_look != closed_look, "the Menu key opens the menu over the staff")
        check(after_esc == closed_look, "Esc closes the menu")
        time.sleep(2.5)
        d.stop_recording()
        db = levels(wav, WINDOW)
        quiet = int((time.time() - right_up - 1.2) / WINDOW)
        loudest = max(db[-quiet:])
        print(f"menu: loudest of the last {quiet * WINDOW:.2f} s after Right: {loudest:.1f} dBFS")
        check(max(db[:-quiet]) > -45, "Right's note was heard")
        check(loudest < -60, f"Right's note ends after its release: Space is not left down ({loudest:.1f} dBFS)")
        check(not near(p.pixel(PLAY_FRAME), PRESSED), "the play button is not left pressed")

        # On the first note: the menu, Down and Esc in it. The drill's Down would show the
        # syllable, its Esc would start the drill again; inside the menu they are the menu's.
        d.wtype(*FIRST_KEY_PAUSE, *tap("Menu"), *pause(600), *tap("Down"), *pause(300), *tap("Escape"), *pause(600))
        same_as(p, reference[1], "after Down and Esc in the menu, the window as on the first note")

        # The menu again: two steps down is the note-fixed box, Enter unticks it; Up after it shows
        # the note of the question the menu left alone.
        keys = d.wtype_async(*FIRST_KEY_PAUSE, *tap("Menu"), *pause(600), *tap("Down"), *pause(150), *tap("Down"),
                             *pause(150), *tap("Return"), *pause(600))
        keys.wait()
        check(not is_dark(p.pixel(note_head(-2))), "the menu's note-fixed item empties the staff")
        d.wtype(*FIRST_KEY_PAUSE, *tap("Up"))
        time.sleep(0.4)
        check(is_dark(p.pixel(note_head(-2))), "Up shows the note of the question the menu left alone, C4")
        took = p.close()
        ini = p.ini()
        print(f"closed in {took * 1000:.0f} ms; saved:\n{ini}")
        for key in ("Left", "Top", "Option1", "Option2", "Check2", "Check3", "Check4", "Check5"):
            check(f"\n{key}=" in ini, f"{key} missing from the saved settings")
        check("\nCheck1=0\n" in ini, "the tick cleared in the menu is saved")
    finally:
        p.kill()


def wayland(binary):
    reference = reference_pictures(binary)
    d = WaylandDisplay(sound=True)
    try:
        draws_as_on_x11(d, binary, reference)
        one_run_of_keys(d, binary, reference)
        held_keys_sound_for_their_hold(d, binary, reference)
        at_rest_after_a_mash(d, binary)
        menu_and_close(d, binary, reference)
    finally:
        d.close()


def main():
    missing = missing_tools(sound=True) + missing_wayland_tools()
    if missing:
        print(f"SKIPPED: wayland: not installed: {', '.join(missing)}")
        sys.exit(SKIPPED)
    try:
        wayland(os.environ["LIRABEL_E2E_APP"])
    except Failure as e:
        print(f"FAILED: wayland: {e}")
        sys.exit(1)
    print("passed: wayland")


if __name__ == "__main__":
    main()
