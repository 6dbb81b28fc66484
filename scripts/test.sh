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
beside_dir="$(mktemp -d)"
declare -A beside_pid=()
stop_beside() {
  local preset
  for preset in "${!beside_pid[@]}"; do kill -- "-${beside_pid[$preset]}" 2>/dev/null || true; done
}
trap 'stop_beside; rm -rf "$summary" "$beside_dir"' EXIT
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
test_preset() {
  ctest --preset "$1" -j "$test_slots" | tee -a "$summary"
}
# The clang and ThreadSanitizer builds go on beside the runs before theirs, at the lowest
# priority: the normal run's tests mostly wait on the clock (the e2e runs play at a player's
# pace), and so, between its busy tests, do the sanitizer runs, so these builds take only the
# time the runs leave, and a test that wakes has its core at once. Each in a process group of its
# own, so that a failing run stops all of it; its output is shown where its tests begin.
build_beside() {
  setsid -w nice -n 19 bash -c "set -euo pipefail; $(declare -f build_preset); jobs=$jobs; build_preset $1" \
    >"$beside_dir/$1.log" 2>&1 &
  beside_pid[$1]=$!
}
wait_beside() {
  local status=0
  wait "${beside_pid[$1]}" || status=$?
  unset "beside_pid[$1]"
  cat "$beside_dir/$1.log"
  if [ "$status" -ne 0 ]; then
    echo "the $1 build failed (status $status)" >&2
    exit "$status"
  fi
}
echo "== build and test (default)"
build_preset default
build_beside clang
build_beside tsan
test_preset default
echo "== build and test (clang)"
wait_beside clang
test_preset clang # the preset leaves out the display, sound server and desktop runs
run_suite() {
  echo "== build and test ($1)"
  build_preset "$1"
  test_preset "$1"
}
run_suite asan # the preset leaves out the e2e tests labelled only "e2e"
echo "== build and test (tsan)"
wait_beside tsan
test_preset tsan # the preset keeps to the tests labelled "threads" and "e2e-sanitizers"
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
