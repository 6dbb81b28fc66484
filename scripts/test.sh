#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the layout of the sources, builds, and runs every test: the
# normal build, then the unit tests built with clang (in Release, which is also the distribution
# build with clang), then the suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checks on), then the tests that run code on a second thread (label "threads") under
# ThreadSanitizer; each sanitizer run keeps only the e2e tests that reach what the unit tests do
# not run under it (tests/e2e/CMakeLists.txt). Then the distribution builds with g++, the Debian
# package installed and run, and a short fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
# Three test slots a core: a busy test takes three, one that mostly waits on the clock (the e2e
# runs) one (tests/CMakeLists.txt).
test_slots=$((3 * jobs))
# Marks every process of this run, so that one left behind is found at the end.
export LIRABEL_TEST_RUN="$$-$(date +%s)"

echo "== source layout (clang-format)"
"$root/scripts/check-format.sh"

summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT
run_suite() {
  echo "== build and test ($1)"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$test_slots" | tee -a "$summary"
}
run_suite default
run_suite clang # the preset leaves out the display, sound server and desktop runs
run_suite asan # the preset leaves out the e2e tests labelled only "e2e"
run_suite tsan # the preset keeps to the tests labelled "threads" and "e2e-sanitizers"
# Everything the tests need was installed above: no test may have skipped in any run.
"$root/scripts/check-none-skipped.sh" "$summary"

# The program as distributions build it: Release with g++, Debian's flags; warnings fail. (The
# clang preset above was the Release build with clang.)
"$root/scripts/release-builds.sh" "$jobs" release debian
# The Debian package: lintian, then installed with apt, run under Xvfb and removed again.
"$root/scripts/package-test.sh" "$jobs"

# Through sh, so that a lost run bit fails here instead of leaving the step out.
echo "== fuzzing the settings file reader and writer"
sh "$root/fuzz/run-fuzz.sh" "${LIRABEL_FUZZ_SECONDS:-30}" "$jobs"
# One closing line over the four runs: "tests: N passed, N failed, N skipped".
awk '/tests passed, [0-9]+ tests failed out of/ { total += $NF; failed += $4 }
     /\(Skipped\)/ { skipped++ }
     END { printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' "$summary"
python3 "$root/scripts/check-none-left.py" "$LIRABEL_TEST_RUN"
