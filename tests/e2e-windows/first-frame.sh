#!/usr/bin/env bash
# A Windows player file packed on Linux shows under Wine, as its first frame, exactly what the
# Linux orbiview-render --panel composes for its start view and client size: both builds decode
# the JPEG to the same bits and draw the title with the same FreeType from the same font file.
# Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Harbour --window 800x600 --no-auto-rotate --start 30,10,70 "$SAMPLE" \
    -o "$work/player.exe"
start_windows_player "$work/player.exe"
win=$(wait_window "^Panorama - Harbour$")

size=$(client_size "$win")
render_windows_panel "$size" "$work/expected.png" "$work/player.exe"
wait_frame "$win" "$work/expected.png" 15 ||
    fail "the first frame ($size) differs from orbiview-render"

xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the Windows player's first frame ($size) equals orbiview-render; Escape ended it"
