#!/usr/bin/env bash
# The arrow keys (and A, D, W, S) move the view by 2.5 percent of the field of view: each press
# brings the frame to exactly orbiview-render's of the moved view. A step and the opposite step
# return exactly to the start view, so one viewer takes the whole sequence.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Keys --window 640x480 --no-auto-rotate --start 0,0,80 "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Keys$")
xdo windowfocus --sync "$win"

# 2.5 percent of 80 degrees; up looks up (the tilt falls).
for step in Right:2,0,80 a:0,0,80 d:2,0,80 Left:0,0,80 Up:0,-2,80 s:0,0,80 w:0,-2,80 Down:0,0,80; do
    key=${step%%:*} view=${step#*:}
    render_panel 640x480 "$work/expected.png" "$work/player" --view "$view"
    # The view heads for the step's target while the key is down, so it is held until the
    # frame shows it (the display has no automatic repeat: one press, one step).
    xdo keydown "$key"
    wait_frame "$win" "$work/expected.png" 15 || fail "$key did not show the view $view"
    xdo keyup "$key"
done
# The last target has ended with its key; the view stays.
sleep 1
shot "$win" "$work/later.png"
"$PNGCOMPARE" "$work/expected.png" "$work/later.png" >/dev/null || fail "the view moved on"

xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the arrow keys and A, D, W, S move the view"
