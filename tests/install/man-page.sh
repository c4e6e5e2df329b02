#!/usr/bin/env bash
# A manual page formats without a warning, by man and by groff's strictest checks, and names the
# program it documents.
#   man-page.sh FILE.1
set -euo pipefail
page=$1
name=$(basename "$page" .1)
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
warnings+=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
formatted=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
grep -q "^NAME" <<<"$formatted" || { echo "$page: no NAME section"; exit 1; }
grep -Eq "^ +$name +- " <<<"$formatted" || { echo "$page: does not name $name"; exit 1; }
