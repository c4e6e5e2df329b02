#!/usr/bin/env bash
# The Windows player's desktop keys: F11 fills the screen with its frame, Escape gives the window
# its size back without closing it, and a second Escape closes it.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Full --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/player.exe"
start_windows_player "$work/player.exe"
win=$(wait_window "^Panorama - Full$")
windowed=$(client_size "$win")
render_windows_panel "$windowed" "$work/windowed.png" "$work/player.exe"
wait_frame "$win" "$work/windowed.png" 20 || fail "the first frame did not come"

# wait_size WINDOW SIZE: polls the window's client size for 20 s.
wait_size() {
    for _ in $(seq 200); do
        [ "$(client_size "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
xdo windowfocus --sync "$win" key F11
# The full-screen window may be another X window of the same Windows window.
full=""
for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "^Panorama - Full$" || true); do
        if [ "$(client_size "$id")" = 1280x800 ]; then
            full=$id
            break
        fi
    done
    [ -n "$full" ] && break
    sleep 0.1
done
[ -n "$full" ] || fail "F11 did not fill the screen"
render_windows_panel 1280x800 "$work/full.png" "$work/player.exe"
wait_frame "$full" "$work/full.png" 20 || fail "the full screen does not show the frame"
xdo windowfocus --sync "$full" key Escape
wait_size "$win" "$windowed" || fail "Escape left the window at $(client_size "$win")"
running "$player_pid" || fail "Escape closed the player in full screen"
xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "F11 fills the screen, Escape restores, Escape closes"
