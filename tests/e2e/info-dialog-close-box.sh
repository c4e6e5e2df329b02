#!/usr/bin/env bash
# The information dialog takes part in the close-box protocol; closing it that way (as a window
# manager's close box does) ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"
start_player "$work/saver" /c
win=$(wait_window "^Panorama Screensaver$")
timeout 10 "$XCLOSE" "$win" || fail "the dialog cannot be closed by a close box"
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the close box ends the dialog, exit code 0"
