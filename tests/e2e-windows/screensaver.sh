#!/usr/bin/env bash
# A Windows screen-saver player: "/s" fills the screen with the panel's frame and a key ends it
# with exit code 0; "/c" shows the information dialog, which Enter ends.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Saver --screen-saver --no-auto-rotate "$SAMPLE" -o "$work/saver.scr"

start_windows_player "$work/saver.scr" /s
win=$(wait_window "^Panorama$")
size=$(client_size "$win")
[ "$size" = 1280x800 ] || fail "/s shows a window of $size, not the whole 1280x800 screen"
render_windows_panel 1280x800 "$work/expected.png" "$work/saver.scr"
wait_frame root "$work/expected.png" 15 || fail "the screen does not show the panel's frame"
xdo windowfocus --sync "$win" key x
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "/s: exit code $exit_code"

start_windows_player "$work/saver.scr" /c
dialog=$(wait_window "^Panorama Screensaver$")
xdo windowfocus --sync "$dialog" key Return
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "/c: exit code $exit_code"
echo "/s filled the screen and a key ended it; /c showed the dialog and Enter ended it"
