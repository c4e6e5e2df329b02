#!/usr/bin/env bash
# One wheel step zooms by 1.06: up (button 4) magnifies, down (button 5) widens the view. Once
# the wheel target has expired the view is still and the frame is exactly orbiview-render's of
# the zoomed view.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Wheel --window 640x480 --no-auto-rotate --start 0,0,80 "$SAMPLE" -o "$work/player"
render_panel 640x480 "$work/start.png" "$work/player"

# zoom_case BUTTON FACTOR: a fresh viewer, one wheel step, the expected frame.
zoom_case() {
    local button=$1 fov
    fov=$(degrees "80 * $2")
    render_panel 640x480 "$work/expected.png" "$work/player" --view "0,0,$fov"
    "$PNGCOMPARE" "$work/start.png" "$work/expected.png" >/dev/null &&
        fail "the zoomed view looks like the start view"
    start_player "$work/player"
    local win
    win=$(wait_window "^Panorama - Wheel$")
    xdo mousemove --window "$win" 320 240 click "$button"
    wait_frame "$win" "$work/expected.png" 15 || fail "button $button did not zoom to $fov degrees"
    # The target expires 700 ms after the step; the view stays.
    sleep 1
    shot "$win" "$work/later.png"
    "$PNGCOMPARE" "$work/expected.png" "$work/later.png" >/dev/null ||
        fail "the view moved on after the zoom by button $button"
    xdo windowfocus --sync "$win" key Escape
    wait_exit "$player_pid" 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
}

zoom_case 4 0.9433962264150942
zoom_case 5 1.06
echo "the wheel zooms in and out by one step"
