#!/usr/bin/env bash
# A program's --version prints its name and the project's version and exits with 0.
#   version.sh PROGRAM VERSION
set -euo pipefail
program=$1
expected="$(basename "$program" .exe) $2"
output=$("$program" --version) || { echo "$program --version exited with $?"; exit 1; }
[ "$output" = "$expected" ] || { echo "expected \"$expected\", got \"$output\""; exit 1; }
