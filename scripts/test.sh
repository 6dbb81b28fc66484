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
beside_log="$(mktemp)"
beside_pid=""
trap 'if [ -n "$beside_pid" ]; then kill -- "-$beside_pid" 2>/dev/null || true; fi; rm -f "$summary" "$beside_log"' EXIT
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
test_preset() {
  ctest --preset "$1" -j "$test_slots" | tee -a "$summary"
}
run_suite() {
  echo "== build and test ($1)"
  build_preset "$1"
  test_preset "$1"
}
echo "== build and test (default)"
build_preset default
# The normal run's tests mostly wait on the clock (the e2e runs play at a player's pace), so the
# clang build goes on beside them, at the lowest priority: it takes only the time they leave, and
# a test that wakes has its core at once. Its output is shown when it is done.
# In a process group of its own, so that a failing run stops all of it.
setsid -w nice -n 19 bash -c "set -euo pipefail; $(declare -f build_preset); jobs=$jobs; build_preset clang" \
  >"$beside_log" 2>&1 &
beside_pid=$!
test_preset default
echo "== build and test (clang)"
beside_status=0
wait "$beside_pid" || beside_status=$?
beside_pid=""
cat "$beside_log"
if [ "$beside_status" -ne 0 ]; then
  echo "the clang build failed (status $beside_status)" >&2
  exit "$beside_status"
fi
test_preset clang # the preset leaves out the display, sound server and desktop runs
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
