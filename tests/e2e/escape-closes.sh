#!/usr/bin/env bash
# Escape and Backspace close the viewer with exit code 0, even in the middle of a drag.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Close --window 640x480 "$SAMPLE" -o "$work/player"

for key in Escape BackSpace; do
    start_player "$work/player"
    win=$(wait_window "^Panorama - Close$")
    xdo mousemove --window "$win" 320 240 mousedown 1 sleep 0.1 mousemove --window "$win" 400 260
    sleep 0.3
    running "$player_pid" || fail "the viewer ended before $key"
    xdo windowfocus --sync "$win" key "$key"
    wait_exit "$player_pid" 10
    xdo mouseup 1
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after $key"
done
echo "Escape and Backspace close the viewer during a drag, exit code 0"
