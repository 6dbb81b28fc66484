#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on a test registered without a time limit or a share of the machine, run by Python without its skips counted, or
labelled "threads" with a binary the ThreadSanitizer build does not make.

A test without a TIMEOUT waits for ever on a hang (ctest's own default is days), and a Python
unittest run whose cases skipped ends with status 0 and "OK (skipped=N)", which ctest takes for a
pass unless the test's SKIP_REGULAR_EXPRESSION says otherwise. The test command runs several test
slots a core, so a busy test left at ctest's default of one slot would crowd a core with another
busy test. lirabel_add_test,
lirabel_add_python_test and lirabel_add_e2e_test (tests/CMakeLists.txt, tests/e2e) set both; this
catches a test added another way. The ThreadSanitizer build makes only the binaries of the
tests lirabel_add_test labelled "threads" (THREAD_BINARIES lists them); a case labelled so in a
binary added otherwise would not be built there, and so would not run.

usage: check_registration.py CTEST BUILD_DIR THREAD_BINARIES BUSY_SLOTS
"""
import json
import os
import re
import subprocess
import sys

# What a Python test's SKIP_REGULAR_EXPRESSION must match: unittest's closing line when every case
# that ran passed and some were skipped.
UNITTEST_SKIPPED = "OK (skipped=1)"
# ctest lists no PROCESSORS for a test of one slot, which is why a waiting test carries the label
# "waits"; a busy one takes BUSY_SLOTS (LIRABEL_BUSY_TEST_SLOTS).


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def runs_python(test):
    command = test.get("command") or []
    return bool(command) and os.path.basename(command[0]).startswith("python")


def counts_unittest_skips(props):
    return any(re.search(pattern, UNITTEST_SKIPPED) for pattern in props.get("SKIP_REGULAR_EXPRESSION", []))


def problems(tests, thread_binaries, busy_slots):
    found = []
    for test in tests:
        props = properties(test)
        command = test.get("command") or []
        if "threads" in props.get("LABELS", []) and not runs_python(test) and command[:1] and \
                command[0] not in thread_binaries:
            found.append(f"{test['name']}: labelled threads, but the ThreadSanitizer build does not make {command[0]}")
        if not props.get("TIMEOUT"):
            found.append(f"{test['name']}: no time limit (TIMEOUT)")
        if props.get("PROCESSORS") != busy_slots and "waits" not in props.get("LABELS", []):
            found.append(f"{test['name']}: no share of the machine (PROCESSORS {busy_slots}, or the label "
                         "\"waits\" for a test that mostly waits)")
        if runs_python(test) and not counts_unittest_skips(props):
            found.append(f"{test['name']}: runs Python, but a skipped unittest case would count as passed")
    return found


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    ctest, build, binaries, busy_slots = sys.argv[1:]
    with open(binaries, encoding="utf-8") as f:
        thread_binaries = {line.strip() for line in f if line.strip()}
    listing = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build], capture_output=True, text=True,
                             check=True).stdout
    tests = json.loads(listing)["tests"]
    if not tests:
        print(f"ctest lists no test in {build}")
        return 1
    found = problems(tests, thread_binaries, int(busy_slots))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} test(s) registered without what every test needs; add them with "
              "lirabel_add_test, lirabel_add_python_test or lirabel_add_e2e_test")
        return 1
    print("every test has a time limit and a share of the machine, and every Python test counts its skips")
    return 0


if __name__ == "__main__":
    sys.exit(main())
