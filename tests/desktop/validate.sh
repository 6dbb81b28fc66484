#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a validator on a desktop file; ends as skipped (77) where the validator is not installed.
# Usage: validate.sh TOOL [ARGUMENTS...] FILE
tool="$1"
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIPPED: $tool is not installed"
  exit 77
fi
shift
exec "$tool" "$@"
