#!/usr/bin/env bash
# A screen-saver player file given an unknown switch shows nothing and ends at once with 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"
start_player "$work/saver" /x
wait_exit "$player_pid" 5
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
xwininfo -root -tree | grep -q '"Panorama' && fail "a window was shown"
echo "nothing shown, exit code 0"
