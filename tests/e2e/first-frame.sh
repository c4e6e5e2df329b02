#!/usr/bin/env bash
# A player file without automatic rotation shows, as its first frame, exactly what
# orbiview-render --panel composes for its start view and client size; the window has the
# record's size and the caption "Panorama - " and the title; Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Harbour --window 800x600 --no-auto-rotate --start 30,10,70 "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Harbour$")

# Without a window manager there is no frame: the outer size is the client size.
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "window is ${WIDTH}x${HEIGHT}, not 800x600"

# The view stands still: polled until it is on the screen, not one screenshot after a guess.
render_panel 800x600 "$work/expected.png" "$work/player"
wait_frame "$win" "$work/expected.png" 10 || fail "the first frame differs from orbiview-render"

xdotool windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "first frame, size and caption as the record says"
