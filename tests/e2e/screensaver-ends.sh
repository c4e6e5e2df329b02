#!/usr/bin/env bash
# The screen saver ("/s") ends with exit code 0 on a key press and on a left click; pointer
# moves, a right click and the wheel do not end it.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 wm
pack --screen-saver "$SAMPLE" -o "$work/saver"

# The saver shown and running; sets win.
start_saver() {
    start_player "$work/saver" /s
    win=$(wait_window "^Panorama$")
}

start_saver
xdo mousemove 100 100 sleep 0.2 mousemove 700 500 sleep 0.2 mousemove_relative 30 -20
xdo click 3 sleep 0.2 click 4 sleep 0.2 click 5
sleep 1
running "$player_pid" ||
    fail "pointer moves, a right click or the wheel ended the saver"
xdo click 1
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "a left click: exit code $exit_code"

start_saver
xdo key x
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "a key press: exit code $exit_code"
echo "a key or a left click ends the saver, exit code 0; moves do not"
