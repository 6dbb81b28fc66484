#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian changelog's trailer and the metainfo's release name the same day, the build's.
# Usage: release_dates.sh METAINFO CHANGELOG
metainfo="$1"
changelog="$2"
fail() {
  echo "FAILED: $*"
  exit 1
}
release=$(sed -n 's:.*<release version="[^"]*" date="\([0-9-]*\)".*:\1:p' "$metainfo")
[ -n "$release" ] || fail "no release date in $metainfo"
trailer=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$changelog" | head -n 1)
[ -n "$trailer" ] || fail "no trailer line in $changelog"
day=$(LC_ALL=C date -u -d "$trailer" +%F) || fail "the changelog's date does not read as a date: $trailer"
[ "$(LC_ALL=C date -u -d "$trailer" '+%a, %d %b %Y %H:%M:%S +0000')" = "$trailer" ] ||
  fail "the changelog's date is not in the form dpkg wants: $trailer"
[ "$day" = "$release" ] || fail "the changelog says $day, the metainfo $release"
echo "passed: the changelog and the metainfo name the build's day, $release"
