#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# --help and --version are answered with status 0 where there is no display at all, and a wrong
# command line with status 2 before any display is looked for.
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
case "$("$program" --help-all)" in *"-platform NAME"*"-display DISPLAY"*) ;; *) fail "--help-all lists no toolkit options" ;; esac
for wrong in --bogus -x -? stray --version=3 -platform; do
  err=$("$program" "$wrong" 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "$wrong ended with status $status: $err"
  case "$err" in *"Try 'lirabel --help' for more information."*) ;; *) fail "$wrong: no usage hint in: $err" ;; esac
done
err=$("$program" --bogus 2>&1 >/dev/null)
case "$err" in "lirabel: unrecognized option '--bogus'"*) ;; *) fail "--bogus said: $err" ;; esac
if [ -w /dev/full ]; then
  "$program" --version >/dev/full 2>/dev/null && fail "--version into a full disk ended with status 0"
fi
echo "passed: --help and --version without a display, a wrong command line refused"
