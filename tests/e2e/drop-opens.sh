#!/usr/bin/env bash
# A JPEG dropped on the bare viewer's window opens in place: the frame becomes orbiview-render's
# of the dropped picture at the window's size, the caption names it, and the viewer runs on.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
djpeg -scale 1/2 "$SAMPLE" | cjpeg -grayscale -quality 90 >"$work/grey.jpg"
start_player "$ORBIVIEW_BIN/orbiview" --no-auto-rotate --window 640x480 "$SAMPLE"
win=$(wait_window "^Panorama - husband-hill.jpg$")
"$ORBIVIEW_BIN/orbiview-render" --panel 640x480 --no-auto-rotate --window 640x480 "$work/grey.jpg" \
    -o "$work/grey.png" >/dev/null
"$XDROP" "$win" "$work/grey.jpg" || fail "the window did not take the drop"
wait_frame "$win" "$work/grey.png" 20 || fail "the dropped picture is not shown"
caption=$(xprop -id "$win" _NET_WM_NAME)
[ "$caption" = "_NET_WM_NAME(UTF8_STRING) = \"Panorama - grey.jpg\"" ] || fail "caption: $caption"
running "$player_pid" || fail "the viewer ended"
xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "a dropped JPEG opens in place"
