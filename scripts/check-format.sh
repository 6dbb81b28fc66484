#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked C++ source is not as clang-format (.clang-format) lays it out, and names
# each place. Fix with: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
# Usage: scripts/check-format.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
  echo "no tracked C++ sources in $root: not a git checkout?" >&2
  exit 1
fi
clang-format --dry-run --Werror -- "${sources[@]}"
echo "${#sources[@]} sources formatted as .clang-format asks"
