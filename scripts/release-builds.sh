#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program as distributions build it, each from this tree with the tests and benchmarks
# off and warnings as errors, so that a new warning fails here before it reaches a packager: a
# Release build with g++, one with Debian's own flags (hardening=+all), and one with clang.
# Usage: scripts/release-builds.sh [JOBS [BUILD ...]]; BUILD is release, debian or clang (default:
# all three); the build folders are build-dist-*. The test command leaves out clang: its clang
# preset builds the program the same way (Release, warnings as errors) with the tests beside it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-$(nproc)}"
shift || true
wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then wanted=(release debian clang); fi
for name in "${wanted[@]}"; do
  case "$name" in
    release | debian | clang) ;;
    *) echo "no distribution build named $name (release, debian, clang)" >&2; exit 2 ;;
  esac
done
chosen() { [[ " ${wanted[*]} " == *" $1 "* ]]; }

build() {
  local name="$1"
  shift
  local dir="$root/build-dist-$name"
  echo "== distribution build: $name"
  rm -rf "$dir"
  cmake -S "$root" -B "$dir" -G Ninja -DLIRABEL_BUILD_TESTS=OFF -DLIRABEL_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target lirabel
}

if chosen release; then build release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++; fi

# What a Debian package build passes: its optimisation, hardening and link flags.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
if chosen debian; then
  build debian -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ \
    "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
fi

if chosen clang; then build clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++; fi
