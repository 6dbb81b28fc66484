# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window as a screen reader meets it over AT-SPI: the label buttons are buttons with a
press action and their availability, the staff tells the place of its note (never its name), the
syllable only once it shows, the lamps their state, the counters and the progress what they
count. Runs on a private session bus with its own accessibility bus."""

import os
import time


if __name__ == "__main__":
    from a11ysession import run_inside_session

    run_inside_session(__file__, "accessibility")

from harness import Display, Failure, Program, check, ini_text, run  # noqa: E402


def find(app, role, name):
    """The accessible of this role and name in the program's tree, or None."""
    import pyatspi
    found = pyatspi.utils.findDescendant(app, lambda a: a.getRoleName() == role and a.name == name)
    return found


def wait_for(what, cond, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = cond()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}")


def enabled(a):
    import pyatspi
    return a.getState().contains(pyatspi.STATE_ENABLED) and a.getState().contains(pyatspi.STATE_SENSITIVE)


def press(a):
    action = a.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(names == ["Press"], f"{a.name}: actions {names}")
    action.doAction(0)


def toggle(a):
    """A screen reader's Toggle, its first and only action on a check box or option button."""
    action = a.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(names == ["Toggle"], f"{a.name}: actions {names}")
    action.doAction(0)


def checked(a):
    import pyatspi
    return a.getState().contains(pyatspi.STATE_CHECKED)


def named_child(app, role, prefix):
    import pyatspi
    return pyatspi.utils.findDescendant(app, lambda a: a.getRoleName() == role and a.name.startswith(prefix))


def accessibility(binary):
    import pyatspi
    d = Display()
    p = None
    try:
        os.environ["DISPLAY"] = d.display
        d.env["QT_ACCESSIBILITY"] = "1"
        d.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        d.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        desktop = pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
        # Treble staff, two ledger lines, table order (A3, B3, ...); note fixed; no sound device.
        p = Program(d, binary, ini_text(option1=0, option2=1, checks=(1, 0, 0, 0, 0)))
        p.start()
        app = wait_for("the program on the accessibility bus",
                       lambda: next((a for a in desktop if a is not None and a.name == "lirabel"), None))
        window = wait_for("the window", lambda: find(app, "frame", "リラベル"))

        staff = wait_for("the staff", lambda: find(window, "image", "五線譜"))
        check(staff.description == "音符なし", f"the empty staff: {staff.description!r}")
        clef = find(window, "image", "音部記号")
        check(clef and clef.description == "ト音記号", "the clef")

        buttons = {name: find(window, "push button", name)
                   for name in ("前の音符", "次の音符", "リセット", "音符を表示", "階名を表示", "音を鳴らす")}
        for name, b in buttons.items():
            check(b is not None, f"the button {name}")
        check(buttons["リセット"].description == "キー Esc", "a button tells its key")
        check(enabled(buttons["次の音符"]) and not enabled(buttons["前の音符"]), "only Next at start")
        for label in ("リセット", "(Esc)", "←", "→"):
            check(find(window, "label", label) is None, f"the caption or hint {label} is not a control of its own")

        # The next button's press action steps on, as a click does.
        press(buttons["次の音符"])
        wait_for("the first note", lambda: staff.description == "下第2線の音符、加線2本")
        progress = named_child(window, "label", "進み具合")
        wait_for("the progress", lambda: progress.name == "進み具合 全17問中1問目")
        check(enabled(buttons["前の音符"]) and enabled(buttons["階名を表示"]), "the buttons a step frees")
        check(not enabled(buttons["音符を表示"]), "show note stays unavailable while the note is fixed")
        check(not enabled(buttons["音を鳴らす"]), "no sound device: play stays unavailable")

        # An unavailable button's action does nothing.
        press(buttons["音符を表示"])
        time.sleep(0.3)
        check(progress.name == "進み具合 全17問中1問目", "an unavailable press changes nothing")

        press(buttons["次の音符"])
        wait_for("the second note", lambda: staff.description == "下第2間の音符、加線1本")
        for letter in ("A", "B", "シ", "ラ", "H"):
            check(letter not in staff.description, f"the staff never names its note: {staff.description!r}")
        press(buttons["階名を表示"])
        wait_for("the syllable in the staff's description", lambda: staff.description.endswith("、階名 シ"))

        # A wrong letter: the red lamp lights, the wrong counter counts it.
        red = find(window, "image", "間違いのランプ")
        green = find(window, "image", "正解のランプ")
        check(red and green and red.description == "消灯", "the lamps start idle")
        p.tap("c")
        wait_for("the red lamp lit", lambda: red.description == "点灯")
        check(green.description == "消灯", "the green lamp stays idle")
        wrong = named_child(window, "label", "間違いの数")
        wait_for("the wrong counter", lambda: wrong.name == "間違いの数 1")
        check(wrong.description == "間違えて答えた数", "the counter tells what it counts")
        wait_for("the red lamp idle again", lambda: red.description == "消灯")

        # The check boxes and the staff choice are the controls themselves, named by their captions.
        box = find(window, "check box", "音符表示固定")
        check(box and box.getState().contains(pyatspi.STATE_CHECKED), "the note-fixed box, ticked")
        check(find(window, "radio button", "ピアノ・ト音記号").getState().contains(pyatspi.STATE_CHECKED),
              "the staff choice")
        check(not enabled(find(window, "check box", "Tpの指番号表示固定")), "the fingering box greyed off the trumpet")

        # A screen reader's Toggle acts on the drill exactly as a click does.
        shuffle = find(window, "check box", "シャッフルする")
        toggle(shuffle)
        wait_for("the drill reset by the shuffle box", lambda: progress.name == "進み具合 全17問中0問目")
        check(wrong.name == "間違いの数 0" and staff.description == "音符なし", "the reset clears the counters")
        check(checked(shuffle), "the shuffle box reads ticked")
        press(buttons["次の音符"])
        wait_for("a note after the reset", lambda: staff.description.startswith(("下", "第", "上")))
        syllable_box = find(window, "check box", "階名表示固定")
        check(not checked(syllable_box), "the syllable box starts cleared")
        toggle(syllable_box)
        wait_for("the syllable fixed at once", lambda: "、階名 " in staff.description)
        check(checked(syllable_box), "the syllable box reads ticked")
        check(not enabled(buttons["階名を表示"]), "the show-syllable button greyed with the syllable fixed")
        bass = find(window, "radio button", "ピアノ・ヘ音記号")
        toggle(bass)
        wait_for("the bass clef", lambda: clef.description == "ヘ音記号")
        wait_for("the drill reset by the staff", lambda: progress.name.endswith("中0問目"))
        check(checked(bass) and not checked(find(window, "radio button", "ピアノ・ト音記号")), "the staff choice moved")
        three = find(window, "radio button", "加線みっつ")
        toggle(three)
        wait_for("the range of three ledger lines", lambda: progress.name.endswith("0問目") and checked(three))
        # A greyed box offers no Toggle, as it takes no click.
        fingering = find(window, "check box", "Tpの指番号表示固定")
        check(fingering.queryAction().nActions == 0 and not checked(fingering), "a greyed box offers nothing")
        # What the boxes read is the drill's state: a key the window handles leaves them as they are.
        p.tap("Right")
        wait_for("a step", lambda: progress.name.endswith("中1問目"))
        check(checked(shuffle) and checked(syllable_box) and checked(bass), "the choices hold after a step")
        p.close()
        ini = p.ini()
        for key in ("Option1=1", "Option2=2", "Check2=1", "Check3=0", "Check5=1"):
            check(key in ini, f"{key} in the settings file: {ini!r}")
    finally:
        if p:
            p.kill()
        d.close()


if __name__ == "__main__":
    run(accessibility)
