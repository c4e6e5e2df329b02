#!/usr/bin/env bash
# A drag to the right turns the Windows player's view right, and it coasts after the release.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Drag --window 640x480 --no-auto-rotate --drag-inertia 2 "$SAMPLE" \
    -o "$work/player.exe"
start_windows_player "$work/player.exe"
win=$(wait_window "^Panorama - Drag$")

shot "$win" "$work/before.png"
xdo mousemove --window "$win" 300 200 mousedown 1 sleep 0.1 mousemove --window "$win" 360 200
sleep 0.6
shot "$win" "$work/held.png"
xdo mouseup 1
shot "$win" "$work/released.png"
sleep 0.3
shot "$win" "$work/coasting.png"

moved=$(shift_between "$work/before.png" "$work/held.png")
[ "$moved" -lt -5 ] || fail "a drag to the right moved the picture by $moved pixels, not left"
moved=$(shift_between "$work/released.png" "$work/coasting.png")
[ "$moved" -lt 0 ] || fail "after the release the picture moved by $moved pixels: it did not coast"

xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the drag turned the view right and it coasted"
