#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a test that drives a real display (ctest labels e2e and x11) was skipped: they skip
# where Xvfb, xdotool or the sound server is missing, and the test command has installed all of them,
# so a skip there means the real window went untested.
# Usage: scripts/check-e2e-ran.sh BUILD_DIR CTEST_OUTPUT
#   BUILD_DIR names the display tests; CTEST_OUTPUT holds what one or more ctest runs of the tree printed.
set -euo pipefail
build="$1"
log="$2"
mapfile -t display_tests < <(ctest --test-dir "$build" -N -L '^(e2e|x11)$' | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ ${#display_tests[@]} -eq 0 ]; then
  echo "no end-to-end tests are registered in $build" >&2
  exit 1
fi
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
bad=()
for name in "${skipped[@]}"; do
  for wanted in "${display_tests[@]}"; do
    if [ "$name" = "$wanted" ]; then bad+=("$name"); fi
  done
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "end-to-end tests were skipped in $build: ${bad[*]}" >&2
  exit 1
fi
echo "end-to-end tests in $build: none skipped"
