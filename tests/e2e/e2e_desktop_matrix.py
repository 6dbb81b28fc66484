# SPDX-License-Identifier: GPL-3.0-or-later
"""The window on the desktops users have: four locales, three sets of Japanese fonts, four scale
factors, in Japanese and in English. Every pair of values of any two of these is tried (16 windows,
not the 96 of the whole product), each against the window of the same scale and language under
LANG=C with every face installed:

- where IPA Gothic is installed, the window is that one to the pixel;
- with Noto CJK only, every pixel outside the captions' rooms is that window's (the controls keep
  their places and sizes), and only inside them may the text differ;
- in every window, no caption's ink touches the edge of its room: a glyph cut at a control's edge,
  or run into a border, leaves ink there.

The rooms come from the window's layout, never from its captions, so reworded captions are
measured the same way. Locales are built with localedef into a private folder, fonts come from a
private fontconfig file that lists only the wanted folders: nothing system-wide is needed.
"""

import collections
import itertools
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

LOCALES = ("C", "C.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8")
FONT_SETS = ("IPA only", "Noto CJK only", "IPA and Noto CJK")
SCALES = ("1", "1.25", "1.5", "2")
LANGUAGES = ("ja", "en")

# The font families of each set, found on the machine by fontconfig; DejaVu Sans (the flat sign)
# is in every set, as on every Debian desktop.
SET_FAMILIES = {
    "IPA only": ("IPAPGothic", "IPAGothic"),
    "Noto CJK only": ("Noto Sans CJK JP",),
    "IPA and Noto CJK": ("IPAPGothic", "IPAGothic", "Noto Sans CJK JP"),
}
ALWAYS = ("DejaVu Sans",)


def pairwise_rows():
    """16 rows in which every pair of values of any two factors meets: locale and scale run
    through all 16 pairs, the font set and the language follow their sum."""
    rows = []
    for i, j in itertools.product(range(4), range(4)):
        rows.append((LOCALES[i], FONT_SETS[(i + j) % 3], SCALES[j], LANGUAGES[(i + j) % 2]))
    factors = (LOCALES, FONT_SETS, SCALES, LANGUAGES)
    for a, b in itertools.combinations(range(4), 2):
        met = {(r[a], r[b]) for r in rows}
        missing = set(itertools.product(factors[a], factors[b])) - met
        assert not missing, f"the rows miss {sorted(missing)}"
    return rows


# The rooms of the captions in the window's layout (logical pixels: left, top, width, height), and
# the sides of each where a caption too long or too tall for it would be cut: away from where its
# text is anchored. A box's or an option's text starts past its indicator, is centred in its
# height and runs to the right; a label's text hangs from its top; a label button's caption and
# hint lie inside its frame's border, the caption above the hint; a frame's caption breaks its top
# edge, left of the frame's right side.
def layout_rooms():
    rooms = []

    def room(name, rect, sides):
        rooms.append((name, rect, sides))

    for name, (x, y) in (("Frame1", (280, 16)), ("Frame2", (280, 160))):
        room(name, (x + 8, y, 108, 16), "b")
    for i in range(5):
        room(f"Option1({i})", (288 + 18, 32 + 24 * i, 105 - 18, 17), "rtb")
    for i in range(4):
        room(f"Option2({i})", (288 + 18, 176 + 24 * i, (89 if i < 3 else 105) - 18, 17), "rtb")
    # Check4 lies over the last column of Check2.
    for name, (x, y, w) in (("Check1", (88, 388, 97)), ("Check2", (192, 388, 104)), ("Check4", (296, 388, 105)),
                            ("Check5", (24, 412, 145)), ("Check3", (192, 412, 129))):
        room(name, (x + 17, y, w - 17, 17), "rtb")
    room("Label4(1)", (89, 168, 31, 17), "lrb")
    room("Label5(1)", (242, 168, 25, 17), "lrb")
    for name, x, w in (("Label6", 16, 65), ("Label7", 104, 73), ("Label8", 200, 73), ("Label9", 296, 73)):
        room(f"{name}(1)", (x + 1, 347, w - 2, 362 - 347), "lrb")
        room(f"{name}(2)", (x + 1, 362, w - 2, 376 - 362), "lrb")
    for name, rect, sides in (("Label2", (24, 320, 38, 17), "lb"), ("Label3(0)", (112, 320, 25, 17), "lb"),
                              ("Label3(1)", (224, 320, 21, 17), "rb"), ("Label3(6)", (16, 456, 105, 17), "rb"),
                              ("Label3(7)", (136, 456, 161, 17), "rb"), ("Label1", (352, 456, 41, 17), "lb")):
        room(name, rect, sides)
    return rooms


def nearest(v):
    """Rounded as Qt rounds a size: halves up."""
    return int(v + 0.5)


def device(rect, scale, outer):
    """A logical rectangle in the window's device pixels as (x0, y0, x1, y1), last ones included:
    `outer` covers every pixel it touches, otherwise the pixels it holds (edges rounded)."""
    x, y, w, hgt = rect
    if outer:
        return (math.floor(x * scale), math.floor(y * scale), math.ceil((x + w) * scale) - 1,
                math.ceil((y + hgt) * scale) - 1)
    return nearest(x * scale), nearest(y * scale), nearest((x + w) * scale) - 1, nearest((y + hgt) * scale) - 1


class Picture:
    def __init__(self, width, height, data):
        self.w, self.h, self.data = width, height, data

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return self.data[i:i + 3]


def distance(a, b):
    return sum(abs(p - q) for p, q in zip(a, b))


# A pixel this far (summed over R, G and B) from its room's background is a caption's ink: the
# faint edge of an antialiased glyph that merely comes near the edge is not.
INK = 96


def clipped_rooms(pic, scale, rooms):
    """The rooms whose caption's ink touches the room's edge."""
    found = []
    for name, rect, sides in rooms:
        x0, y0, x1, y1 = device(rect, scale, outer=False)
        ground = collections.Counter(pic.at(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
        background = ground.most_common(1)[0][0]
        edge = []
        if "l" in sides:
            edge += [(x0, y) for y in range(y0, y1 + 1)]
        if "r" in sides:
            edge += [(x1, y) for y in range(y0, y1 + 1)]
        if "t" in sides:
            edge += [(x, y0) for x in range(x0, x1 + 1)]
        if "b" in sides:
            edge += [(x, y1) for x in range(x0, x1 + 1)]
        if any(distance(pic.at(x, y), background) > INK for x, y in edge):
            found.append(name)
    return found


def differing(pic, ref, masked=()):
    """How many pixels differ from the reference, leaving out the `masked` device rectangles."""
    count = 0
    for y in range(pic.h):
        row = pic.data[3 * y * pic.w:3 * (y + 1) * pic.w]
        ref_row = ref.data[3 * y * ref.w:3 * (y + 1) * ref.w]
        if row == ref_row:
            continue
        cuts = [(x0, x1) for x0, y0, x1, y1 in masked if y0 <= y <= y1]
        for x in range(pic.w):
            if row[3 * x:3 * x + 3] != ref_row[3 * x:3 * x + 3] and not any(a <= x <= b for a, b in cuts):
                count += 1
    return count


def font_folders(families):
    folders = set()
    for family in families:
        out = subprocess.run(["fc-list", family, "file"], capture_output=True, text=True).stdout
        files = [line.split(":")[0] for line in out.splitlines() if line.strip()]
        if not files:
            return None
        folders.update(os.path.dirname(f) for f in files)
    return sorted(folders)


def font_config(folder, name, families):
    """A fontconfig file with only the folders of `families`, the system's rules and a private cache."""
    dirs = font_folders(families + ALWAYS)
    if dirs is None:
        return None
    # A folder that holds the other set's fonts too would bring them in.
    path = os.path.join(folder, name.replace(" ", "-") + ".conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>\n')
        for d in dirs:
            f.write(f"<dir>{d}</dir>\n")
        f.write(f"<cachedir>{os.path.join(folder, 'fontcache')}</cachedir>\n")
        f.write('<include ignore_missing="yes">/etc/fonts/conf.d</include></fontconfig>\n')
    return path, dirs


def build_locales(folder):
    for name, source in (("ja_JP.UTF-8", "ja_JP"), ("en_US.UTF-8", "en_US")):
        r = subprocess.run(["localedef", "-i", source, "-f", "UTF-8", os.path.join(folder, name)],
                           capture_output=True, text=True)
        # localedef warns (status 1) about things a locale can live with; the folder is what counts.
        if not os.path.isfile(os.path.join(folder, name, "LC_CTYPE")):
            return f"localedef {source}: {r.stderr.strip()[:200]}"
    return None


def window_picture(d, binary, language, env):
    ini = h.ini_text() + ("[Display]\nLanguage=en\n" if language == "en" else "")
    p = h.Program(d, binary, ini, env=env)
    try:
        p.start(by_pid=True)
        # The first frames are up; wait until two pictures in a row agree.
        last = None
        for _ in range(20):
            shot = Picture(*p.picture())
            if last is not None and shot.data == last.data:
                return shot
            last = shot
            time.sleep(0.15)
        raise h.Failure("the window kept changing")
    finally:
        p.kill()
        shutil.rmtree(p.folder, ignore_errors=True)


def test_desktop_matrix(binary):
    work = tempfile.mkdtemp(prefix="lirabel-matrix-")
    try:
        run_matrix(binary, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_matrix(binary, work):
    locales = os.path.join(work, "locales")
    os.makedirs(locales)
    trouble = build_locales(locales) if shutil.which("localedef") else "localedef is not installed"
    configs = {name: font_config(work, name, families) for name, families in SET_FAMILIES.items()}
    if trouble or None in configs.values() or shutil.which("fc-list") is None:
        print(f"SKIPPED: test_desktop_matrix: {trouble or 'a font set is not installed'}")
        sys.exit(h.SKIPPED)
    ipa_dirs = set(configs["IPA only"][1]) - set(font_folders(ALWAYS))
    h.check(not ipa_dirs & set(configs["Noto CJK only"][1]), "IPA's and Noto's fonts share a folder")

    rooms = layout_rooms()
    # Room for the largest window, 830 x 960 at twice the size.
    d = h.Display(screen="1280x1024x24")
    try:
        def picture(locale, fonts, scale, language):
            env = {"LANG": locale, "LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LC_CTYPE": "",
                   "LOCPATH": locales, "FONTCONFIG_FILE": configs[fonts][0], "QT_SCALE_FACTOR": scale}
            return window_picture(d, binary, language, env)

        references = {}
        failures = []
        for scale, language in itertools.product(SCALES, LANGUAGES):
            ref = picture("C", "IPA and Noto CJK", scale, language)
            want = (nearest(415 * float(scale)), nearest(480 * float(scale)))
            h.check((ref.w, ref.h) == want, f"the window at {scale}x is {ref.w}x{ref.h}, not {want}")
            cut = clipped_rooms(ref, float(scale), rooms)
            if cut:
                failures.append(f"reference {language} {scale}x: clipped {', '.join(cut)}")
            references[scale, language] = ref

        table = ["| row | locale | fonts | scale | language | clipped captions | differing pixels |",
                 "|---|---|---|---|---|---|---|"]
        for n, (locale, fonts, scale, language) in enumerate(pairwise_rows(), 1):
            pic = picture(locale, fonts, scale, language)
            ref = references[scale, language]
            where = f"row {n} ({locale}, {fonts}, {scale}x, {language})"
            if (pic.w, pic.h) != (ref.w, ref.h):
                failures.append(f"{where}: the window is {pic.w}x{pic.h}, not {ref.w}x{ref.h}")
                table.append(f"| {n} | {locale} | {fonts} | {scale} | {language} | size {pic.w}x{pic.h} | - |")
                continue
            cut = clipped_rooms(pic, float(scale), rooms)
            all_differing = differing(pic, ref)
            if cut:
                failures.append(f"{where}: clipped {', '.join(cut)}")
            if fonts != "Noto CJK only":
                shown = str(all_differing)
                if all_differing:
                    failures.append(f"{where}: {all_differing} pixels differ from the reference")
            else:
                masks = [device(rect, float(scale), outer=True) for _, rect, _ in rooms]
                outside = differing(pic, ref, masks)
                shown = f"{all_differing} ({outside} outside the captions)"
                if outside:
                    failures.append(f"{where}: {outside} pixels outside the captions differ from the reference")
            table.append(f"| {n} | {locale} | {fonts} | {scale} | {language} | {', '.join(cut) or 'none'} | {shown} |")
        print("\n".join(table))
        h.check(not failures, "\n  " + "\n  ".join(failures))
    finally:
        d.close()


if __name__ == "__main__":
    h.run(test_desktop_matrix)
