#!/usr/bin/env bash
# A JPEG dropped on the Windows bare viewer's window under Wine (an X drop, which Wine hands the
# window as WM_DROPFILES) opens in place: the frame becomes orbiview-render's of the dropped
# picture at the window's size, and the caption names it.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
djpeg -scale 1/2 "$SAMPLE" | cjpeg -grayscale -quality 90 >"$work/grey.jpg"
start_windows_player "$WINDOWS_BIN/orbiview.exe" --no-auto-rotate --window 640x480 "$SAMPLE"
win=$(wait_window "^Panorama - husband-hill.jpg$")
size=$(client_size "$win")
render_windows_panel "$size" "$work/grey.png" "$work/grey.jpg" --no-auto-rotate --window 640x480
"$XDROP" "$win" "$work/grey.jpg" || fail "the window did not take the drop"
wait_frame "$win" "$work/grey.png" 20 || fail "the dropped picture is not shown"
wait_window "^Panorama - grey.jpg$" >/dev/null
xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "a JPEG dropped on the Windows viewer opens in place"
