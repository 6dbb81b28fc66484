#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program as distributions build it, each from this tree with the tests and benchmarks
# off and warnings as errors, so that a new warning fails here before it reaches a packager: a
# Release build with g++, one with Debian's own flags (hardening=+all), and one with clang.
# Usage: scripts/release-builds.sh [JOBS]; the build folders are build-dist-*.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-$(nproc)}"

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

build release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++

# What a Debian package build passes: its optimisation, hardening and link flags.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
build debian -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"

build clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
