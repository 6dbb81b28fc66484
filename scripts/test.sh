#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the normal build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on), then the tests that
# run code on a second thread (label "threads") under ThreadSanitizer, then a short fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT
run_suite() {
  echo "== build and test ($1)"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs" | tee -a "$summary"
}
run_suite default
run_suite asan
run_suite tsan # the preset keeps to the tests labelled "threads"

if [ -x "$root/fuzz/run-fuzz.sh" ]; then
  echo "== fuzzing the settings file reader and writer"
  "$root/fuzz/run-fuzz.sh" "${LIRABEL_FUZZ_SECONDS:-30}"
fi
# One closing line over the three runs: "tests: N passed, N failed, N skipped".
awk '/tests passed, [0-9]+ tests failed out of/ { total += $NF; failed += $4 }
     /\(Skipped\)/ { skipped++ }
     END { printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' "$summary"
