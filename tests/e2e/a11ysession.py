# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's view needs a session bus with its own accessibility bus, and Debian's pyatspi
lives with the system's Python: a test calls run_inside_session() first, which checks the tools
and starts the test again inside a private session, or returns at once when already inside."""

import os
import shutil
import subprocess
import sys
import tempfile

SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's pyatspi lives


def run_inside_session(script, what):
    if os.environ.get("LIRABEL_A11Y_SESSION"):
        return
    missing = [t for t in ("dbus-run-session", "Xvfb", "xdotool") if shutil.which(t) is None]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi2-core")
    if subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        missing.append("python3-pyatspi")
    if missing:
        print(f"SKIPPED: {what}: not installed: {', '.join(missing)}")
        sys.exit(77)
    # A runtime folder of the session's own: the accessibility bus puts its socket there, and two
    # sessions sharing one (two such tests side by side) would meet on one accessibility bus.
    runtime = tempfile.mkdtemp(prefix="lirabel-a11y-")
    env = dict(os.environ, LIRABEL_A11Y_SESSION="1", PYTHONPATH=os.path.dirname(os.path.abspath(script)),
               XDG_RUNTIME_DIR=runtime)
    try:
        status = subprocess.run(["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(script)], env=env,
                                stderr=subprocess.DEVNULL).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(status)
