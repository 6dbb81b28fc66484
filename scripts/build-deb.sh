#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package the way a Debian build builds the program (Release optimisation and
# hardening from dpkg-buildflags, tests and benchmarks off) and prints the path of the .deb.
# Usage: scripts/build-deb.sh [JOBS]; the build folder is build-dist-debian, shared with
# scripts/release-builds.sh, so a run after that one only adds the icons, the docs and the package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-$(nproc)}"
dir="$root/build-dist-debian"
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$dir" -G Ninja -DLIRABEL_BUILD_TESTS=OFF -DLIRABEL_BUILD_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$dir" -j "$jobs" >&2
rm -f "$dir"/lirabel_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/lirabel_*.deb
