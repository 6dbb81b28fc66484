#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when any test was skipped or disabled, whatever its label. The tests skip where what they
# need is missing (Xvfb, xdotool, the sound server, the General MIDI soundfont, the desktop file
# validators), as in a packager's build; the test command has installed all of it, so a skip here
# means something went untested: a soundfont path that drifted, a tool that moved.
# Usage: scripts/check-none-skipped.sh CTEST_OUTPUT
#   CTEST_OUTPUT holds what one or more ctest runs printed.
set -euo pipefail
log="$1"
# A log without a single ctest summary says nothing about skips: the runs did not happen.
if ! grep -Eq '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log"; then
  echo "no ctest run in $log" >&2
  exit 1
fi
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Disabled\))$/\1 (\2)/p' "$log")
if [ ${#skipped[@]} -ne 0 ]; then
  echo "${#skipped[@]} test(s) did not run:" >&2
  printf '  %s\n' "${skipped[@]}" >&2
  exit 1
fi
echo "every test ran: none skipped"
