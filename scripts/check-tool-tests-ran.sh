#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a test that needs an outside tool was skipped: the display tests (ctest labels e2e and
# x11) skip where Xvfb, xdotool or the sound server is missing, the desktop file checks (desktop)
# where their validators are; the test command has installed all of them, so a skip there means
# something went untested.
# Usage: scripts/check-tool-tests-ran.sh BUILD_DIR CTEST_OUTPUT
#   BUILD_DIR names those tests; CTEST_OUTPUT holds what one or more ctest runs of the tree printed.
set -euo pipefail
build="$1"
log="$2"
mapfile -t tool_tests < <(ctest --test-dir "$build" -N -L '^(e2e|x11|desktop)$' | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ ${#tool_tests[@]} -eq 0 ]; then
  echo "no tests that need an outside tool are registered in $build" >&2
  exit 1
fi
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
bad=()
for name in "${skipped[@]}"; do
  for wanted in "${tool_tests[@]}"; do
    if [ "$name" = "$wanted" ]; then bad+=("$name"); fi
  done
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "tests that need an outside tool were skipped in $build: ${bad[*]}" >&2
  exit 1
fi
echo "tests that need an outside tool in $build: none skipped"
