#!/usr/bin/env bash
# "-root" without XSCREENSAVER_WINDOW (a framework that lets the saver draw on the desktop) draws
# on the root window: the screen shows the panel's frame of the screen's size, but for the one
# pixel at 0, 0 where the player keeps its 1 x 1 main window; SIGTERM ends it within 3 s with
# exit code 143.
source "$(dirname "$0")/lib.sh"
start_display 1024x600
pack --screen-saver --no-auto-rotate "$SAMPLE" -o "$work/saver"
render_panel 1024x600 "$work/expected.png" "$work/saver"
unset XSCREENSAVER_WINDOW
start_player "$work/saver" -root

# Polled until at most that pixel differs.
at_most_one_pixel() { [[ "$1" == [01]" differing pixels,"* ]]; }
difference=""
for _ in $(seq 200); do
    shot root "$work/root.png" &&
        difference=$("$PNGCOMPARE" "$work/root.png" "$work/expected.png" || true)
    at_most_one_pixel "$difference" && break
    sleep 0.1
done
at_most_one_pixel "$difference" || fail "the screen does not show the panel's frame: $difference"

program=$(pgrep -P "$player_pid") || fail "the player is gone"
kill -s TERM "$program"
wait_exit "$player_pid" 3
[ "$exit_code" = 143 ] || fail "after SIGTERM: exit code $exit_code"
echo "drawn on the root window; SIGTERM ends it"
