# SPDX-License-Identifier: GPL-3.0-or-later
"""The right-click menu from the keyboard on the real window: the menu key and Shift+F10 open it,
the arrows and Enter choose in it, Esc closes it, and none of those keys reaches the drill."""

import os
import subprocess
import time

from harness import IMAGE1, check, ini_text, is_dark, near, note_head, run, started

# A point of the upper syllable slot's glyph area: dark once the syllable of a low note shows.
SYLLABLE_SLOT = [(168 + x, 64 + y) for x in range(4, 22, 3) for y in range(8, 34, 3)]


def visible_windows(p):
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p.proc.pid), "--class", ""],
                              env=p.d.env, capture_output=True, text=True).stdout.split())


def menu_windows(p):
    """The windows the program has mapped since it showed its own: its open menus."""
    return visible_windows(p) - p.at_start


def syllable_shown(p):
    return any(is_dark(p.pixel(xy)) for xy in SYLLABLE_SLOT)


def keyboard_menu(binary):
    # Treble staff, two ledger lines, in table order: A3 first. Note fixed, syllable not.
    with started(binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 0, 0))) as (_, p):
        p.at_start = visible_windows(p)
        p.tap("Right")
        p.wait_for("the first note (A3)", lambda: is_dark(p.pixel(note_head(-4))))
        first = p.pixel((IMAGE1[0] + 2, IMAGE1[1] + 2))

        p.tap("Menu")
        p.wait_for("the menu", lambda: menu_windows(p))
        # The staff and range submenus come first; two steps down is the note-fixed box.
        for key in ("Down", "Down"):
            p.tap(key)
            time.sleep(0.1)
        shot = os.environ.get("LIRABEL_E2E_SHOT")
        if shot:
            root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], env=p.d.env,
                                  capture_output=True, text=True).stdout.split()[0]
            p.probe("shot", root, shot)
        p.tap("Return")
        p.wait_for("the menu to close", lambda: not menu_windows(p))
        p.wait_for("the empty staff (note no longer fixed)", lambda: not is_dark(p.pixel(note_head(-4))))
        check(not syllable_shown(p), "Down in the menu did not reveal the syllable")

        # Shift+F10 opens it too; Esc closes it without starting the drill again.
        p.xdo("key", "shift+F10")
        p.wait_for("the menu from Shift+F10", lambda: menu_windows(p))
        p.tap("Escape")
        p.wait_for("the menu to close", lambda: not menu_windows(p))
        p.tap("Up")  # the drill's own key, now that the menu is gone: the note of question 1
        p.wait_for("the note shown by Up", lambda: is_dark(p.pixel(note_head(-4))))

        # Again, and back to the note-fixed tick.
        p.tap("Menu")
        p.wait_for("the menu", lambda: menu_windows(p))
        for key in ("Down", "Down", "Return"):
            p.tap(key)
            time.sleep(0.1)
        p.wait_for("the menu to close", lambda: not menu_windows(p))
        check(not syllable_shown(p), "no syllable after the menu")
        check(near(p.pixel((IMAGE1[0] + 2, IMAGE1[1] + 2)), first), "the staff picture as before")
        p.close()
        ini = p.ini()
        check("Check1=1" in ini, f"the tick chosen in the menu is saved: {ini}")


if __name__ == "__main__":
    run(keyboard_menu)
