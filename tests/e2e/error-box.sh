#!/usr/bin/env bash
# The error box is part of the player's own process: SIGTERM while it is shown ends the player
# with exit code 143 and takes the box with it (no process of the player's command line is left,
# no box on the screen). Escape, Space and the close box dismiss it as Return does; on a display
# of 192 dots per inch it is twice as large.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
# Named from the work folder, so that the box's text, and so its line breaks, are the same in
# every run: the sizes at the two scales compare.
cd "$work"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >error-box.png

# show_box: starts the bare viewer on the PNG and waits for its box; sets box (its id) and program
# (the player's process, the child of timeout).
show_box() {
    start_player "$ORBIVIEW_BIN/orbiview" error-box.png
    box=""
    for _ in $(seq 200); do
        box=$(timeout 10 xwininfo -root -tree | awk '/"Orbiview"/ {print $1; exit}')
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box"
    sleep 0.3
    program=$(pgrep -P "$player_pid") || fail "the player is gone"
}

show_box
shot "$box" "$work/box-96dpi.png" || fail "no screenshot of the box"
size_96=$(client_size "$box")
kill -s TERM "$program"
wait_exit "$player_pid" 3
[ "$exit_code" = 143 ] || fail "SIGTERM in the box: exit code $exit_code"
left=$(pgrep -f -- "orbiview error-box.png" || true)
if [ -n "$left" ]; then
    ps -o pid=,args= -p "${left//$'\n'/,}" >&2
    kill -s KILL $left
    fail "processes of the player outlived it"
fi
timeout 10 xwininfo -root -tree | grep -q '"Orbiview"' && fail "the box outlived the player"

for dismiss in Escape space; do
    show_box
    xdo windowfocus --sync "$box" key "$dismiss"
    wait_exit "$player_pid" 10
    [ "$exit_code" = 1 ] || fail "$dismiss in the box: exit code $exit_code"
done
show_box
timeout 10 "$XCLOSE" "$box" || fail "the box cannot be closed by a close box"
wait_exit "$player_pid" 10
[ "$exit_code" = 1 ] || fail "the close box: exit code $exit_code"

echo "Xft.dpi: 192" | xrdb -merge
show_box
shot "$box" "$work/box-192dpi.png" || fail "no screenshot of the box"
size_192=$(client_size "$box")
xdo windowfocus --sync "$box" key Return
wait_exit "$player_pid" 10
[ "$exit_code" = 1 ] || fail "Return in the box: exit code $exit_code"
read -r w1 h1 <<<"${size_96/x/ }"
read -r w2 h2 <<<"${size_192/x/ }"
# Twice as large, give or take the font's rounding (which may move a line's break a word).
[ $((h2 - 2 * h1)) -ge -8 ] && [ $((h2 - 2 * h1)) -le 8 ] &&
    [ $((10 * w2)) -ge $((18 * w1)) ] && [ $((10 * w2)) -le $((22 * w1)) ] ||
    fail "the box at 192 dots per inch is $size_192, at 96 $size_96"
echo "SIGTERM ended the player and its box (143); Escape, Space, the close box and Return" \
    "dismissed it; $size_96 at 96 dots per inch, $size_192 at 192"
