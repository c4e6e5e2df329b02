#!/usr/bin/env bash
# A screen-saver player file run by a Linux screen-saver framework draws into the framework's
# window, named either by XSCREENSAVER_WINDOW with "-root" or by "-window-id" in hex (and so does
# "/p" with a hex id): the window shows exactly the panel's frame of its size, follows it when it
# is resized, and SIGTERM (how the frameworks end a saver) ends the player within 3 s with exit
# code 143.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver --no-auto-rotate "$SAMPLE" -o "$work/saver"
render_panel 320x240 "$work/small.png" "$work/saver"
render_panel 400x300 "$work/large.png" "$work/saver"

for way in variable window-id preview; do
    # Away from the corner where the player keeps its 1 x 1 main window.
    start_host 320x240 100 100
    case "$way" in
        variable) XSCREENSAVER_WINDOW=$host start_player "$work/saver" -root ;;
        window-id) start_player "$work/saver" -window-id "$(printf '0x%x' "$host")" ;;
        preview) start_player "$work/saver" /p "$(printf '0x%X' "$host")" ;;
    esac

    wait_frame "$host" "$work/small.png" 20 ||
        fail "$way: the window does not show the panel's frame"
    xdo windowsize "$host" 400 300
    wait_frame "$host" "$work/large.png" 20 ||
        fail "$way: the frame did not follow the window's size"

    # The player is the child of timeout, which would pass the signal on too.
    program=$(pgrep -P "$player_pid") || fail "$way: the player is gone"
    kill -s TERM "$program"
    wait_exit "$player_pid" 3
    [ "$exit_code" = 143 ] || fail "$way: after SIGTERM: exit code $exit_code"
    kill "$host_pid"
    wait "$host_pid" 2>/dev/null || true
done
echo "drawn into the framework's window by each way, following its size; SIGTERM ends it"
