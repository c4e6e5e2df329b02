#!/usr/bin/env bash
# The desktop entry passes the validator without a word: neither errors nor warnings nor hints.
#   desktop-entry.sh FILE.desktop
set -euo pipefail
complaints=$(desktop-file-validate "$1" 2>&1) || { echo "$complaints"; exit 1; }
[ -z "$complaints" ] || { echo "$complaints"; exit 1; }
