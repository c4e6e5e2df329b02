#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix (build/wine), made on first
# use: Wine's own Tahoma registered (Debian's Wine ships the files but does not install them),
# no Mono or Gecko installers, no menu entries, no debug chatter. CTest's emulator for the Windows
# builds, and the end-to-end tests' way to start a Windows player.
#   tests/support/wine-run.sh PROGRAM.exe [arguments...]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
export WINEPREFIX="${ORBIVIEW_WINEPREFIX:-$repo/build/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ ! -f "$WINEPREFIX/.ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      DISPLAY= wineboot -i >/dev/null 2>&1
      fonts="$WINEPREFIX/drive_c/windows/Fonts"
      mkdir -p "$fonts"
      dpkg -L fonts-wine | grep -i '/tahoma.*\.ttf$' | sort -u |
        xargs -r cp -t "$fonts"
      wineserver -w
      touch "$WINEPREFIX/.ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
