#!/usr/bin/env bash
# "/p <id>" shows the panel inside a window of another program: the host's picture is exactly
# the panel's frame of the host's size, follows the host when it is resized, and the player
# ends with exit code 0 soon after the host destroys its window.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver --no-auto-rotate "$SAMPLE" -o "$work/saver"
# Away from the corner where the player keeps its 1 x 1 main window.
start_host 320x240 100 100
start_player "$work/saver" /p "$host"

render_panel 320x240 "$work/expected.png" "$work/saver"
wait_frame "$host" "$work/expected.png" 20 || fail "the host does not show the panel's frame"

xdo windowsize "$host" 400 300
render_panel 400x300 "$work/expected.png" "$work/saver"
wait_frame "$host" "$work/expected.png" 20 || fail "the frame did not follow the host's new size"

kill "$host_pid"
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "after the host went: exit code $exit_code"
echo "the preview fills its host, follows its size and ends with it"
