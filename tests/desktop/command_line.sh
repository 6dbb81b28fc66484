#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# --help and --version are answered with status 0 where there is no display at all.
# Usage: command_line.sh PROGRAM VERSION
program="$1"
version="$2"
fail() {
  echo "FAILED: $*"
  exit 1
}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
for option in --version -v; do
  out=$("$program" "$option") || fail "$option ended with status $?"
  [ "$out" = "lirabel $version" ] || fail "$option printed: $out"
done
for option in --help -h --help-all; do
  out=$("$program" "$option") || fail "$option ended with status $?"
  for word in Usage: --help --version; do
    case "$out" in *"$word"*) ;; *) fail "$option: no $word in: $out" ;; esac
  done
done
echo "passed: --help and --version without a display"
