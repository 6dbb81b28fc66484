#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a clang build folder, builds the fuzz targets and runs each for a bounded time.
# Usage: fuzz/run-fuzz.sh [seconds [jobs]]   (default 60 seconds in all, shared evenly by the
# targets, the build with as many jobs as processors; build folder: $LIRABEL_FUZZ_BUILD or
# build-fuzz). The disk target lays out its files in a scratch folder under $TMPDIR; run as root it
# also plants other users' links and runs its operations as nobody.
# Inputs that break a target are kept in <build>/fuzz-artifacts/ and the run fails.
set -eu

seconds=${1:-60}
jobs=${2:-$(nproc)}
for number in "$seconds" "$jobs"; do
  case $number in '' | *[!0-9]*) echo "usage: $0 [seconds [jobs]]" >&2; exit 2 ;; esac
done

targets=2
each=$((seconds / targets))
[ "$each" -ge 1 ] || each=1

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LIRABEL_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLIRABEL_BUILD_FUZZ=ON -DLIRABEL_BUILD_TESTS=OFF -DLIRABEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target fuzz_ini fuzz_profile_disk

# New inputs go to the first folder; the seeds in the source tree are only read.
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
# libFuzzer's progress goes to a log; the summary, or the log's end on a finding, to the terminal.
run_target() {
  target=$1
  name=$2
  shift 2
  corpus=$build/fuzz-corpus/$name
  log=$build/fuzz-$name.log
  mkdir -p "$corpus"
  status=0
  "$build/fuzz/$target" -max_total_time="$each" -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus" "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$target found a failing input (status $status); see $artifacts" >&2
    exit "$status"
  fi
  echo "$target:"
  grep -E '^(Done|stat::)' "$log"
}
run_target fuzz_ini ini "$root/fuzz/corpus/ini" "$root/tests/settings/data"
run_target fuzz_profile_disk profile-disk "$root/fuzz/corpus/profile-disk"
