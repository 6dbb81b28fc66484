#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a clang build folder, builds the fuzz targets and runs each for a bounded time.
# Usage: fuzz/run-fuzz.sh [seconds [jobs]]   (default 60 seconds, the build with as many jobs as
# processors; build folder: $LIRABEL_FUZZ_BUILD or build-fuzz)
# Inputs that break a target are kept in <build>/fuzz-artifacts/ and the run fails.
set -eu

seconds=${1:-60}
jobs=${2:-$(nproc)}
for number in "$seconds" "$jobs"; do
  case $number in '' | *[!0-9]*) echo "usage: $0 [seconds [jobs]]" >&2; exit 2 ;; esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LIRABEL_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLIRABEL_BUILD_FUZZ=ON -DLIRABEL_BUILD_TESTS=OFF -DLIRABEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target fuzz_ini

# New inputs go to the first folder; the seeds in the source tree are only read.
corpus=$build/fuzz-corpus/ini
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
# libFuzzer's progress goes to a log; the summary, or the log's end on a finding, to the terminal.
log=$build/fuzz-ini.log
status=0
"$build/fuzz/fuzz_ini" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$corpus" "$root/fuzz/corpus/ini" "$root/tests/settings/data" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz_ini found a failing input (status $status); see $artifacts" >&2
  exit "$status"
fi
grep -E '^(Done|stat::)' "$log"
