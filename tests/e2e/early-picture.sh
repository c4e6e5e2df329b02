#!/usr/bin/env bash
# A panorama 4096 pixels wide starts from a reduced picture; once the full decode has ended the
# frame is exactly orbiview-render's of the full picture, the view unchanged.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
djpeg -scale 2/1 "$SAMPLE" | cjpeg -quality 90 >"$work/wide.jpg"
pack --title Wide --window 640x480 --no-auto-rotate --start 30,10,60 "$work/wide.jpg" -o "$work/player"
render_panel 640x480 "$work/expected.png" "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Wide$")
wait_frame "$win" "$work/expected.png" 20 || fail "the full picture's frame did not come"
xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the full picture replaced the reduced one"
