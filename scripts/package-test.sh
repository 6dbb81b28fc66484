#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package end to end, on this machine: builds it, has lintian check it (errors fail,
# warnings are shown), installs it with apt, validates the installed desktop entry and metainfo,
# starts the installed program under Xvfb (tests/package/check_installed.py), then removes and
# purges the package and checks that none of its files is left. Needs root (apt) and the test
# build's x11probe (build/tests/e2e, made by the default preset).
# Usage: scripts/package-test.sh [JOBS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-$(nproc)}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt on the machine may hold the lock for a while: wait for it rather than fail.
apt=($sudo apt-get -y -q -o DPkg::Lock::Timeout=600)

echo "== Debian package: build"
deb="$("$root/scripts/build-deb.sh" "$jobs")"
echo "$deb: $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends Recommends
# The program opens the synthesizer and the sound server's client at run time, where shlibdeps
# cannot see them: the package must name them itself, or an installed copy is silent.
for needed in libfluidsynth3 libpulse0; do
  if ! dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qw "$needed"; then
    echo "the package does not depend on $needed, which the program opens at run time" >&2
    exit 1
  fi
done

echo "== Debian package: lintian"
# Errors fail the run (lintian's own exit status); warnings and notes are listed for the record.
lintian --fail-on error --display-info "$deb"

if dpkg-query -W -f='${Status}' lirabel 2>/dev/null | grep -q 'install ok installed'; then
  echo "lirabel is already installed on this machine; this test installs and removes it itself" >&2
  exit 1
fi
removed=0
remove() {
  if [ "$removed" -eq 0 ]; then
    removed=1
    "${apt[@]}" purge lirabel >/dev/null
  fi
}
trap remove EXIT

echo "== Debian package: install"
"${apt[@]}" install --no-install-recommends "$deb" >/dev/null
mapfile -t files < <(dpkg-query -L lirabel)
metainfo="$(printf '%s\n' "${files[@]}" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')"
id="$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo" | head -n 1)"
test "$metainfo" = "/usr/share/metainfo/$id.metainfo.xml" || { echo "$metainfo is not named by its id $id" >&2; exit 1; }
desktop="/usr/share/applications/$id.desktop"
test -f "$desktop" || { echo "no desktop entry named by the id $id" >&2; exit 1; }
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
for icon in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
  icon="$icon/apps/lirabel.$([ "$icon" = scalable ] && echo svg || echo png)"
  test -f "/usr/share/icons/hicolor/$icon" || { echo "icon missing: $icon" >&2; exit 1; }
done
man -w lirabel >/dev/null

echo "== Debian package: the installed program"
cmake --build "$root/build" --target x11probe >/dev/null
LIRABEL_E2E_BIN="$root/build/tests/e2e" PYTHONDONTWRITEBYTECODE=1 python3 "$root/tests/package/check_installed.py" /usr/bin/lirabel

echo "== Debian package: remove"
remove
if dpkg-query -W -f='${Status}' lirabel 2>/dev/null | grep -q 'installed'; then
  echo "the package is still installed after the purge" >&2
  exit 1
fi
left=()
for f in "${files[@]}"; do
  if [ -f "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
done
if [ ${#left[@]} -ne 0 ]; then
  echo "files left after the purge: ${left[*]}" >&2
  exit 1
fi
echo "passed: the package installs, runs and is removed cleanly"
