#!/usr/bin/env bash
# The desktop keys beyond the key map, under a window manager: F11 fills the screen and Escape
# gives the window back its size without closing it, Alt+Enter does the same as F11; F1 shows the
# list of the controls over the picture and hides it again; Home glides back to the start view.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack --title Desk --window 640x480 --no-auto-rotate --start 0,0,80 "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Desk$")
render_panel 640x480 "$work/start.png" "$work/player"
wait_frame "$win" "$work/start.png" 20 || fail "the first frame did not come"
xdo windowfocus --sync "$win"

# wait_size SIZE: polls the window's client size for 10 s.
wait_size() {
    for _ in $(seq 100); do
        [ "$(client_size "$win")" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
for toggle in F11 alt+Return; do
    xdo key "$toggle"
    wait_size 1280x800 || fail "$toggle: the window is $(client_size "$win"), not the screen"
    render_panel 1280x800 "$work/full.png" "$work/player"
    wait_frame "$win" "$work/full.png" 15 || fail "$toggle: the frame does not fill the screen"
    xdo key Escape
    wait_size 640x480 || fail "Escape left the window at $(client_size "$win")"
    running "$player_pid" || fail "Escape closed the viewer in full screen"
    wait_frame "$win" "$work/start.png" 15 || fail "the window's frame did not come back"
done

xdo key F1
sleep 0.5
shot "$win" "$work/help.png"
differing=$("$PNGCOMPARE" "$work/help.png" "$work/start.png" || true)
case "$differing" in
    [0-9]*" differing pixels"*) [ "${differing%% *}" -gt 2000 ] || fail "F1: only $differing" ;;
    *) fail "F1 showed no list of the controls: $differing" ;;
esac
xdo key F1
wait_frame "$win" "$work/start.png" 10 || fail "F1 again did not hide the list"

# Away with three steps, back with Home.
for _ in 1 2 3; do
    xdo key Right
    sleep 0.2
done
shot "$win" "$work/moved.png"
"$PNGCOMPARE" "$work/moved.png" "$work/start.png" >/dev/null && fail "Right did not move the view"
xdo key Home
wait_frame "$win" "$work/start.png" 10 || fail "Home did not return to the start view"

xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "F11 and Alt+Enter fill the screen, Escape restores; F1 shows the controls; Home returns"
