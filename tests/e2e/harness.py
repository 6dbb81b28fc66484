# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program like a person: a private X server (Xvfb), real key presses through
XTEST (xdotool), pixels read back from the window, and the window closed the way a window
manager's close button does it."""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# A sanitizer build runs several times slower, and its exit writes its reports: the waits for the
# program to end stretch by this factor there (the ThreadSanitizer run sets it), never elsewhere.
EXIT_SLOWDOWN = float(os.environ.get("LIRABEL_E2E_EXIT_SLOWDOWN", "1"))

# Window coordinates of things the tests look at.
GREEN_LAMP = (152, 325)
RED_LAMP = (208, 325)
GREEN_LIT, GREEN_IDLE = (0, 255, 0), (192, 255, 192)
RED_LIT, RED_IDLE = (255, 0, 0), (255, 192, 192)
IMAGE1 = (128, 16)  # the staff picture's top-left corner


def note_head(step):
    """Centre of a note head on the staff picture, in window coordinates."""
    return (IMAGE1[0] + 51, IMAGE1[1] + 200 - 10 * step)


def near(rgb, want, tol=40):
    return all(abs(a - b) <= tol for a, b in zip(rgb, want))


def is_dark(rgb):
    return sum(rgb) < 200


class Failure(AssertionError):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


class Display:
    """A private Xvfb server, and optionally a PulseAudio server with a null output. The programs
    on it get no session bus, on purpose, unless bus=True gives them a private one: never the
    bus of whoever runs the tests."""

    def __init__(self, sound=False, screen="1024x768x24", bus=False):
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="lirabel-e2e-")
        self.procs = []
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env["HOME"] = self.tmp
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "run")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.display = self._start_xvfb()
        self.env["DISPLAY"] = self.display
        self.pulse = None
        if sound:
            self._start_pulse()
        if bus:
            self._start_bus()

    def _start_bus(self):
        """A session bus of this display's own, told to its programs."""
        read_end, write_end = os.pipe()
        p = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                              f"--address=unix:path={os.path.join(self.tmp, 'bus')}",
                              f"--print-address={write_end}"],
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            address = f.readline().strip()
        if not address:
            p.kill()
            raise RuntimeError("no session bus could be started")
        self.procs.append(p)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_xvfb(self):
        # Xvfb picks a free display itself and tells its number on a pipe: no race with other
        # servers starting at the same moment. -noreset: by default the server resets when its last
        # client leaves, and a program started in that moment cannot connect.
        read_end, write_end = os.pipe()
        p = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            p.kill()
            raise RuntimeError("no X display could be started")
        self.procs.append(p)
        return f":{number}"

    def _start_pulse(self):
        sock = os.path.join(self.tmp, "pulse-native")
        env = dict(self.env, PULSE_RUNTIME_PATH=os.path.join(self.tmp, "pulse"))
        p = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "--log-target=stderr",
             "-L", "module-null-sink sink_name=lirabel_null rate=48000",
             "-L", f"module-native-protocol-unix socket={sock} auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        self.env["PULSE_SERVER"] = f"unix:{sock}"
        # The program hears what is played into the null output only by being told to: it never
        # takes an output's monitor for a microphone by itself.
        self.env["PULSE_SOURCE"] = "lirabel_null.monitor"
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                self.pulse = p
                return
            time.sleep(0.05)
        raise RuntimeError("the sound server did not start")

    def kill_pulse(self):
        """Ends the sound server at once, as a crash does; its socket stays where it was."""
        self.pulse.kill()
        self.pulse.wait(5)
        self.procs.remove(self.pulse)
        self.pulse = None

    def restart_pulse(self):
        """Starts the sound server again on the same socket."""
        if self.pulse:
            self.kill_pulse()
        sock = os.path.join(self.tmp, "pulse-native")
        if os.path.exists(sock):
            os.unlink(sock)
        self._start_pulse()

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, check=True).stdout

    def record(self, path, latency_ms=20):
        """Records what the null output plays, until stop_recording. The null output plays in blocks
        as long as the shortest latency asked of it, and the recorder asks for `latency_ms`."""
        self.recorder = subprocess.Popen(
            ["parecord", "--device=lirabel_null.monitor", "--file-format=wav", "--rate=48000",
             f"--latency-msec={latency_ms}", "--channels=1", path], env=self.env)
        time.sleep(0.3)

    def stop_recording(self):
        time.sleep(0.2)
        self.recorder.send_signal(signal.SIGINT)
        self.recorder.wait(5)

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Program:
    """The built program, copied into a folder of its own so that its Lirabel.ini lives there."""

    def __init__(self, display, binary, ini=None, env=None):
        """`env`: variables the program alone gets on top of the display's (a locale, a font
        configuration, a scale factor); the tools that drive it keep the display's own."""
        self.d = display
        self.env = dict(display.env, **(env or {}))
        self.folder = tempfile.mkdtemp(dir=display.tmp, prefix="app-")
        self.exe = os.path.join(self.folder, "lirabel")
        shutil.copy2(binary, self.exe)
        self.ini_path = os.path.join(self.folder, "Lirabel.ini")
        if ini is not None:
            with open(self.ini_path, "w", encoding="ascii") as f:
                f.write(ini)
        self.proc = None
        self.window = None

    def twin(self):
        """Another start of the same copy, on the same settings file."""
        other = Program.__new__(Program)
        other.__dict__.update(d=self.d, env=self.env, folder=self.folder, exe=self.exe, ini_path=self.ini_path,
                              proc=None, window=None)
        return other

    def start_as(self, argv, env=None, **popen):
        """Starts the program by another command line (runuser, nohup, a shell's trap) with its
        own environment; returns once its window is shown. Pass stderr=subprocess.PIPE to keep
        what it says."""
        self.proc = subprocess.Popen(argv, env=env or self.d.env, cwd=self.folder, **popen)
        deadline = time.time() + 20
        while time.time() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "リラベル"],
                                 env=self.d.env, capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                time.sleep(0.5)  # let the first frames paint
                return
            check(self.proc.poll() is None, f"the program ended at start-up with status {self.proc.returncode}")
            time.sleep(0.05)
        raise Failure("the window did not appear")

    def start(self, timeout=20, env=None, stderr=None, settle=0.5, by_pid=False):
        """Starts the program in a process group of its own and waits for its window. Where no
        window comes in time, the stacks of every thread of the program and of its children are
        printed and the whole group is ended, so that nothing of it outlives the test.
        `by_pid`: find the window by its process alone, not also by its caption, which a tool reads
        from the legacy title property (under LANG=C that holds no Japanese)."""
        self.proc = subprocess.Popen([self.exe], env=env or self.env, cwd=self.folder, stderr=stderr,
                                     start_new_session=True)
        deadline = time.time() + timeout
        while time.time() < deadline:
            which = ["--pid", str(self.proc.pid)]
            if not by_pid:
                which = ["--all", *which, "--name", "リラベル"]
            out = subprocess.run(["xdotool", "search", "--onlyvisible", *which], env=self.d.env, capture_output=True,
                                 text=True).stdout.split()
            if out:
                self.window = out[0]
                time.sleep(settle)  # let the first frames paint
                return
            check(self.proc.poll() is None, f"the program ended at start-up with status {self.proc.returncode}")
            time.sleep(0.05)
        print_stacks(self.proc.pid)
        self.kill()
        raise Failure(f"the window did not appear within {timeout} s")

    def probe(self, *args):
        return subprocess.run([os.path.join(os.environ["LIRABEL_E2E_BIN"], "x11probe"), *args],
                              env=self.d.env, capture_output=True, text=True, check=True).stdout

    def pixel(self, xy):
        out = self.probe("pixel", self.window, str(xy[0]), str(xy[1])).split()
        return tuple(int(v) for v in out)

    def picture(self):
        """The window's pixels: (width, height, RGB bytes row by row)."""
        path = os.path.join(self.folder, "shot.ppm")
        self.probe("shot", self.window, path)
        with open(path, "rb") as f:
            magic, size, _depth, data = f.read().split(b"\n", 3)
        width, height = (int(v) for v in size.split())
        return width, height, data

    def size(self):
        return tuple(int(v) for v in self.probe("size", self.window).split())

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.d.env, check=True)

    def xdo_out(self, *args):
        return subprocess.run(["xdotool", *args], env=self.d.env, check=True, capture_output=True,
                              text=True).stdout

    def key_down(self, key):
        self.xdo("keydown", key)

    def key_up(self, key):
        self.xdo("keyup", key)

    def tap(self, key, hold=0.03):
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)

    def click(self, xy, button=1):
        self.xdo("mousemove", "--window", self.window, str(xy[0]), str(xy[1]), "click", str(button))

    def wait_for(self, what, cond, timeout=3.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if cond():
                return
            time.sleep(0.02)
        raise Failure(f"timed out waiting for {what}")

    def close(self, timeout=1.0):
        """Closes the window as a window manager would; returns the seconds until the process ended."""
        t0 = time.time()
        self.probe("close", self.window)
        timeout *= EXIT_SLOWDOWN
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure(f"the program did not end within {timeout} s of the close")
        check(status == 0, f"the program ended with status {status}")
        return time.time() - t0

    def terminate(self, timeout=1.0):
        """Ends the program as a logout or shutdown does, with SIGTERM; returns its status."""
        self.proc.send_signal(signal.SIGTERM)
        timeout *= EXIT_SLOWDOWN
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure(f"the program did not end within {timeout} s of SIGTERM")

    def ini(self):
        with open(self.ini_path, encoding="ascii") as f:
            return f.read()

    def kill(self):
        """Ends the program and whatever of its process group is left (a child it forked)."""
        if not self.proc:
            return
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        end_group(self.proc.pid)


def group_members(pgid):
    """The processes whose process group is pgid (a group made by start_new_session)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid and fields[0] != "Z":
            found.append(int(entry))
    return found


def print_stacks(pgid):
    """Prints the stacks of every thread of each process of the group, for a start that hangs."""
    for pid in group_members(pgid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            command = "?"
        print(f"== stacks of process {pid}: {command}", flush=True)
        if shutil.which("gdb"):
            subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt"],
                           stdin=subprocess.DEVNULL, timeout=60, check=False)
        elif shutil.which("eu-stack"):
            subprocess.run(["eu-stack", "-p", str(pid)], timeout=60, check=False)
        else:
            print("(neither gdb nor eu-stack is installed)")


def end_group(pgid):
    """Ends every process left in the group and waits until none is."""
    try:
        os.killpg(pgid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        return
    deadline = time.time() + 5
    while group_members(pgid) and time.time() < deadline:
        time.sleep(0.02)


@contextlib.contextmanager
def started(binary, ini, sound=False):
    """A private display with the program started on it from a settings file; both end after."""
    d = Display(sound=sound)
    p = None
    try:
        p = Program(d, binary, ini)
        p.start()
        yield d, p
    finally:
        if p:
            p.kill()
        d.close()


def ini_text(option1=0, option2=1, checks=(1, 0, 0, 1, 0), left=0, top=0):
    lines = ["[WinPos]", f"Left={left}", f"Top={top}", "[Config]", f"Option1={option1}", f"Option2={option2}"]
    lines += [f"Check{i + 1}={v}" for i, v in enumerate(checks)]
    return "\n".join(lines) + "\n"


# The exit status that ctest counts as a skip (SKIP_RETURN_CODE in tests/e2e/CMakeLists.txt).
SKIPPED = 77
DISPLAY_TOOLS = ("Xvfb", "xdotool")
SOUND_TOOLS = ("pulseaudio", "pactl", "parecord")


def missing_tools(sound):
    wanted = DISPLAY_TOOLS + (SOUND_TOOLS if sound else ())
    return [tool for tool in wanted if shutil.which(tool) is None]


def run(test, sound=False):
    """Runs one test function; prints a closing line ctest and people can read. Where a tool it
    needs is not installed (a packager's build), it says which and ends as skipped."""
    import sys
    missing = missing_tools(sound)
    if missing:
        print(f"SKIPPED: {test.__name__}: not installed: {', '.join(missing)}")
        sys.exit(SKIPPED)
    binary = os.environ["LIRABEL_E2E_APP"]
    try:
        test(binary)
    except Failure as e:
        print(f"FAILED: {test.__name__}: {e}")
        sys.exit(1)
    print(f"passed: {test.__name__}")
