# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on Qt's native Wayland platform: a headless wlroots compositor (sway) run as an
ordinary user, keys from a virtual keyboard (wtype), pixels from the compositor's screen copy (grim)
and the window closed as the compositor's close does it."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from harness import EXIT_SLOWDOWN, Display, Failure, Program, check

WAYLAND_TOOLS = ("sway", "swaymsg", "wtype", "grim")

# Qt's auto-repeat on Wayland is the client's own, at the rate the compositor announces; this is
# the usual desktop setting the X11 tests use too.
REPEAT_DELAY_MS, REPEAT_RATE = 660, 25

SWAY_CONFIG = f"""\
output HEADLESS-1 resolution 1024x768 position 0 0
xwayland disable
default_border none
default_floating_border none
input type:keyboard {{
    repeat_delay {REPEAT_DELAY_MS}
    repeat_rate {REPEAT_RATE}
}}
"""


def missing_wayland_tools():
    return [tool for tool in WAYLAND_TOOLS if shutil.which(tool) is None]


def compositor_user():
    """sway will not run as root: there it runs as "nobody" (through runuser)."""
    if os.geteuid() != 0:
        return None
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        raise Failure("no unprivileged account \"nobody\" to run the compositor as")
    return nobody


class WaylandDisplay(Display):
    """A private headless sway, and optionally a PulseAudio server with a null output. The
    compositor's files lie in a fresh folder under $TMPDIR (else /tmp) that the compositor's user
    can reach; the program, wtype and grim run as the test's user and find the compositor's socket
    by its full path."""

    def __init__(self, sound=False):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="lirabel-e2e-wl-")
        os.chmod(self.tmp, 0o755)  # the compositor's user passes through it to its own folder
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            self.env.pop(name, None)
        self.env["HOME"] = self.tmp
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "run")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.sway_run = os.path.join(self.tmp, "sway-run")
        os.makedirs(self.sway_run, mode=0o700)
        self._start_sway()
        self.env["WAYLAND_DISPLAY"] = self.socket
        self.env["QT_QPA_PLATFORM"] = "wayland"
        self.display = None
        self.pulse = None
        if sound:
            self._start_pulse()

    def _start_sway(self):
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w", encoding="ascii") as f:
            f.write(SWAY_CONFIG)
        os.chmod(config, 0o644)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.sway_run,
               "XDG_RUNTIME_DIR": self.sway_run, "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        cmd = ["sway", "-c", config]
        user = compositor_user()
        if user is not None:
            os.chown(self.sway_run, user.pw_uid, user.pw_gid)
            cmd = ["runuser", "-u", user.pw_name, "--"] + cmd
        self.sway_log = open(os.path.join(self.tmp, "sway.log"), "wb")
        p = subprocess.Popen(cmd, env=env, stdout=self.sway_log, stderr=subprocess.STDOUT)
        self.procs.append(p)
        deadline = time.time() + 10
        while time.time() < deadline:
            names = os.listdir(self.sway_run)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            if sockets and ipc:
                self.socket = os.path.join(self.sway_run, sockets[0])
                self.ipc = os.path.join(self.sway_run, ipc[0])
                if self.swaymsg("-t", "get_version", check=False).returncode == 0:
                    return
            check(p.poll() is None, f"sway ended at start-up with status {p.returncode}: {self.log_tail()}")
            time.sleep(0.05)
        raise Failure(f"sway did not start: {self.log_tail()}")

    def log_tail(self):
        self.sway_log.flush()
        with open(self.sway_log.name, encoding="utf-8", errors="replace") as f:
            return f.read()[-2000:]

    def swaymsg(self, *args, check=True):
        return subprocess.run(["swaymsg", "-s", self.ipc, *args], env=self.env, capture_output=True, text=True,
                              check=check)

    def views(self):
        """Every window the compositor shows: (app id, title, pid, content rectangle)."""
        tree = json.loads(self.swaymsg("-t", "get_tree").stdout)
        out = []

        def walk(node):
            if node.get("pid"):
                r, w = node["rect"], node["window_rect"]
                out.append((node.get("app_id"), node.get("name"), node["pid"],
                            (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(tree)
        return out

    def wtype(self, *args):
        """One run of wtype: one virtual keyboard for all its keys, as a person's one keyboard."""
        subprocess.run(["wtype", *args], env=self.env, check=True, timeout=60)

    def wtype_async(self, *args):
        """One run of wtype in the background, for looking at the window while its keys are held."""
        return KeyRun(subprocess.Popen(["wtype", *args], env=self.env))

    def screen(self):
        """The whole output as (width, height, rgb bytes)."""
        data = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env, capture_output=True, check=True).stdout
        return parse_ppm(data)

    def close(self):
        super().close()
        self.sway_log.close()


class KeyRun:
    """A wtype run going on; times are counted from its start."""

    def __init__(self, proc):
        self.proc = proc
        self.t0 = time.time()

    def elapsed(self):
        return time.time() - self.t0

    def sleep_until(self, seconds):
        time.sleep(max(0.0, self.t0 + seconds - time.time()))

    def wait(self):
        check(self.proc.wait(60) == 0, f"wtype ended with status {self.proc.returncode}")


def parse_ppm(data):
    """A binary PPM (P6, 8 bits) as (width, height, rgb bytes)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    check(fields[0] == b"P6" and fields[3] == b"255", f"grim wrote no 8-bit PPM: {fields}")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


class Shot:
    """One picture of the screen, read in the window's own coordinates."""

    def __init__(self, screen, origin):
        self.width, self.height, self.rgb = screen
        self.origin = origin

    def pixel(self, xy):
        x, y = self.origin[0] + xy[0], self.origin[1] + xy[1]
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


class WaylandProgram(Program):
    """The built program in a folder of its own, on the compositor of a WaylandDisplay."""

    def start(self):
        self.proc = subprocess.Popen([self.exe], env=self.d.env, cwd=self.folder)
        deadline = time.time() + 20
        while time.time() < deadline:
            mine = [v for v in self.d.views() if v[2] == self.proc.pid and v[1] == "リラベル"]
            if mine:
                self.rect = mine[0][3]
                time.sleep(0.5)  # let the first frames paint
                return
            check(self.proc.poll() is None, f"the program ended at start-up with status {self.proc.returncode}")
            time.sleep(0.05)
        raise Failure("the window did not appear")

    def shot(self):
        return Shot(self.d.screen(), self.rect[:2])

    def pixel(self, xy):
        return self.shot().pixel(xy)

    def size(self):
        return self.rect[2], self.rect[3]

    def close(self, timeout=1.0):
        """Closes the window as the compositor's close does; returns the seconds until the process ended."""
        t0 = time.time()
        self.d.swaymsg(f"[pid={self.proc.pid}]", "kill")
        timeout *= EXIT_SLOWDOWN
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure(f"the program did not end within {timeout} s of the close")
        check(status == 0, f"the program ended with status {status}")
        return time.time() - t0
