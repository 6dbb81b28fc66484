#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the normal build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on), then the tests that
# run code on a second thread (label "threads") under ThreadSanitizer, the distribution builds, the
# Debian package installed and run, then a short fuzzing run.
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
# Every tool the display and desktop file tests need was installed above: none of them may have
# skipped in any run.
"$root/scripts/check-tool-tests-ran.sh" "$root/build" "$summary"

# The program as distributions build it: Release with g++, Debian's flags, clang; warnings fail.
"$root/scripts/release-builds.sh" "$jobs"
# The Debian package: lintian, then installed with apt, run under Xvfb and removed again.
"$root/scripts/package-test.sh" "$jobs"

if [ -x "$root/fuzz/run-fuzz.sh" ]; then
  echo "== fuzzing the settings file reader and writer"
  "$root/fuzz/run-fuzz.sh" "${LIRABEL_FUZZ_SECONDS:-30}"
fi
# One closing line over the three runs: "tests: N passed, N failed, N skipped".
awk '/tests passed, [0-9]+ tests failed out of/ { total += $NF; failed += $4 }
     /\(Skipped\)/ { skipped++ }
     END { printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' "$summary"
