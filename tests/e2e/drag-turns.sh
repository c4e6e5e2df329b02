#!/usr/bin/env bash
# A drag to the right turns the view right: while the button is held right of the press point
# the picture keeps moving left; after the release the view coasts on for a while, then stops.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
# A long inertia (the coasting brakes with a time constant of a second) so that the coasting
# outlasts a few slow screenshots on a loaded machine.
pack --title Drag --window 640x480 --no-auto-rotate --drag-inertia 2 "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Drag$")

# The drag starts from the first frame, once it is on the screen.
render_panel 640x480 "$work/before.png" "$work/player"
wait_frame "$win" "$work/before.png" 20 || fail "the first frame did not come"
xdo mousemove --window "$win" 320 240 mousedown 1 sleep 0.1 mousemove --window "$win" 380 240
wait_moved_left "$win" "$work/before.png" "$work/held1.png" 5 10 ||
    fail "a drag to the right moved the picture by $moved pixels, not left"
wait_moved_left "$win" "$work/held1.png" "$work/held2.png" 0 10 ||
    fail "with the button held the picture moved by $moved pixels, not on"
xdo mouseup 1
shot "$win" "$work/released.png"
wait_moved_left "$win" "$work/released.png" "$work/coasting.png" 0 5 ||
    fail "after the release the picture moved by $moved pixels: it did not coast"
wait_still "$win" 20 || fail "the view did not come to rest after the release"
sleep 1
shot "$win" "$work/later.png"
"$PNGCOMPARE" "$work/still.png" "$work/later.png" >/dev/null ||
    fail "the view moved again after coming to rest"

xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the drag turned the view right, it coasted and came to rest"
