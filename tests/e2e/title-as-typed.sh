#!/usr/bin/env bash
# A title typed in UTF-8 with characters beyond ASCII shows as typed: in the window's caption
# (_NET_WM_NAME) and, pixel for pixel as orbiview-render draws it, over the picture. Without a
# title the bare viewer's caption names its file.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
title="Zürich — 360°"
pack --title "$title" --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Z")
caption=$(xprop -id "$win" _NET_WM_NAME)
[ "$caption" = "_NET_WM_NAME(UTF8_STRING) = \"Panorama - $title\"" ] || fail "caption: $caption"
render_panel 640x480 "$work/expected.png" "$work/player"
wait_frame "$win" "$work/expected.png" 20 || fail "the title over the picture is not as drawn"
xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"

cp "$SAMPLE" "$work/Höhe 360°.jpg"
start_player "$ORBIVIEW_BIN/orbiview" "$work/Höhe 360°.jpg"
win=$(wait_window "^Panorama - H")
caption=$(xprop -id "$win" _NET_WM_NAME)
[ "$caption" = "_NET_WM_NAME(UTF8_STRING) = \"Panorama - Höhe 360°.jpg\"" ] || fail "bare viewer: $caption"
xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "bare viewer: exit code $exit_code"
echo "the title shows as typed; the bare viewer names its file"
