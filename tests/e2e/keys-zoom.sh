#!/usr/bin/env bash
# Keypad plus and Shift zoom in by 1.04, keypad minus and Ctrl zoom out by 1.04: a press brings
# the frame to exactly orbiview-render's of the zoomed view, and it stays after the release.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Keys --window 640x480 --no-auto-rotate --start 0,0,80 "$SAMPLE" -o "$work/player"

# key_case KEY PAN,TILT,FOV: a fresh viewer, one press of the key, the frame of that view.
key_case() {
    local key=$1 view=$2 win
    render_panel 640x480 "$work/expected.png" "$work/player" --view "$view"
    start_player "$work/player"
    win=$(wait_window "^Panorama - Keys$")
    # The view heads for the step's target while the key is down, so it is held until the
    # frame shows it (the display has no automatic repeat: one press, one step).
    xdo windowfocus --sync "$win" keydown "$key"
    wait_frame "$win" "$work/expected.png" 15 || fail "$key did not show the view $view"
    xdo keyup "$key"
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
