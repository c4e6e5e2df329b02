#!/usr/bin/env bash
# "/s" on a screen-saver player file covers the whole screen without caption or border (under a
# window manager, which is what makes desktop full screen take effect): the window is the
# screen's size at 0, 0, its frame adds nothing, it is in the full-screen state, the record's
# title and size are not applied, and the screen shows exactly the panel's frame of that size.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 wm
pack --screen-saver --title Saver --window 800x600 --no-auto-rotate "$SAMPLE" -o "$work/saver"
start_player "$work/saver" /s
win=$(wait_window "^Panorama$")

eval "$(xdo getwindowgeometry --shell "$win")"
[ "$X,$Y,$WIDTH,$HEIGHT" = 0,0,1280,800 ] ||
    fail "the window is ${WIDTH}x${HEIGHT} at $X,$Y, not the screen"
# The window manager's frame (the window's parent, or the root when there is none) is no larger.
frame=$(timeout 10 xwininfo -id "$win" -tree | awk '/Parent window id/ {print $4}')
read -r fx fy fw fh < <(timeout 10 xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}')
[ "$fx,$fy,$fw,$fh" = 0,0,1280,800 ] || fail "the frame is ${fw}x${fh} at $fx,$fy"
timeout 10 xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "the window is not in the full-screen state"

render_panel 1280x800 "$work/expected.png" "$work/saver"
wait_frame root "$work/expected.png" 15 || fail "the screen does not show the panel's frame"

xdo key space
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "full screen without caption or border"
