#!/usr/bin/env bash
# Keypad plus and Shift zoom in by 1.04, keypad minus and Ctrl zoom out by 1.04: after a press
# and release the frame is exactly orbiview-render's of the zoomed view, and stays.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Keys --window 640x480 --no-auto-rotate --start 0,0,80 "$SAMPLE" -o "$work/player"

# key_case KEY PAN,TILT,FOV: a fresh viewer, the key held briefly, the frame of that view.
key_case() {
    local key=$1 view=$2 win
    render_panel 640x480 "$work/expected.png" "$work/player" --view "$view"
    start_player "$work/player"
    win=$(wait_window "^Panorama - Keys$")
    # Held well within the automatic repeat's delay: one step.
    xdo windowfocus --sync "$win" keydown "$key" sleep 0.3 keyup "$key"
    wait_frame "$win" "$work/expected.png" 15 || fail "$key did not show the view $view"
    sleep 1
    shot "$win" "$work/later.png"
    "$PNGCOMPARE" "$work/expected.png" "$work/later.png" >/dev/null ||
        fail "the view moved on after $key"
    xdo key Escape
    wait_exit "$player_pid" 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after $key"
}

zoom_in=0,0,$(degrees "80 * 0.9615384615384615")
zoom_out=0,0,$(degrees "80 * 1.04")
key_case KP_Add "$zoom_in"
key_case shift "$zoom_in"
key_case KP_Subtract "$zoom_out"
key_case ctrl "$zoom_out"
echo "keypad plus and Shift zoom in, keypad minus and Ctrl zoom out"
