#!/usr/bin/env bash
# A drag to the right turns the Windows player's view right, and it coasts after the release.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Drag --window 640x480 --no-auto-rotate --drag-inertia 2 "$SAMPLE" \
    -o "$work/player.exe"
start_windows_player "$work/player.exe"
win=$(wait_window "^Panorama - Drag$")

# The drag starts from the first frame, once it is on the screen.
render_windows_panel "$(client_size "$win")" "$work/before.png" "$work/player.exe"
wait_frame "$win" "$work/before.png" 20 || fail "the first frame did not come"
xdo mousemove --window "$win" 300 200 mousedown 1 sleep 0.1 mousemove --window "$win" 360 200
wait_moved_left "$win" "$work/before.png" "$work/held.png" 5 10 ||
    fail "a drag to the right moved the picture by $moved pixels, not left"
xdo mouseup 1
shot "$win" "$work/released.png"
wait_moved_left "$win" "$work/released.png" "$work/coasting.png" 0 5 ||
    fail "after the release the picture moved by $moved pixels: it did not coast"

xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the drag turned the view right and it coasted"
