#!/usr/bin/env bash
# "-root" without XSCREENSAVER_WINDOW (a framework that lets the saver draw on the desktop) draws
# on the root window: the screen shows the panel's frame of the screen's size, every pixel of it;
# SIGTERM ends it within 3 s with exit code 143.
source "$(dirname "$0")/lib.sh"
start_display 1024x600
pack --screen-saver --no-auto-rotate "$SAMPLE" -o "$work/saver"
render_panel 1024x600 "$work/expected.png" "$work/saver"
unset XSCREENSAVER_WINDOW
start_player "$work/saver" -root

wait_frame root "$work/expected.png" 20 || fail "the screen does not show the panel's frame"

program=$(pgrep -P "$player_pid") || fail "the player is gone"
kill -s TERM "$program"
wait_exit "$player_pid" 3
[ "$exit_code" = 143 ] || fail "after SIGTERM: exit code $exit_code"
echo "drawn on the root window; SIGTERM ends it"
