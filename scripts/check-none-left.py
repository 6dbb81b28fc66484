#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a process of this test run is still alive. Every process the run started carries
LIRABEL_TEST_RUN=<its id> in its environment, an orphan whose parent is gone included; this
checker, its parents and its children are not counted, nor is a process that ends within five
seconds.

    check-none-left.py RUN_ID"""

import os
import sys
import time


def stat_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[1])  # state, parent


def parents_of(pid):
    chain = set()
    while pid > 1:
        chain.add(pid)
        try:
            pid = stat_of(pid)[1]
        except OSError:
            break
    return chain


def left_over(marker, mine):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        try:
            state, parent = stat_of(pid)
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if state == "Z" or pid in mine or parent == os.getpid() or marker not in environ:
            continue
        found.append(pid)
    return found


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def main():
    marker = f"LIRABEL_TEST_RUN={sys.argv[1]}".encode()
    mine = parents_of(os.getpid())
    deadline = time.time() + 5
    left = left_over(marker, mine)
    while left and time.time() < deadline:
        time.sleep(0.5)
        left = left_over(marker, mine)
    if not left:
        print("== no process of the test run is left")
        return 0
    print("== processes of the test run are still alive:", file=sys.stderr)
    for pid in left:
        print(f"  {pid}: {command_of(pid)}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
