#!/usr/bin/env bash
# A file that cannot be shown gets one message box that names the file and says what is wrong;
# once it is dismissed the process ends without having shown the main window: a player file
# (its JPEG header damaged, or the file cut short inside the JPEG) with exit code 0, the bare
# viewer given a picture that is no JPEG with exit code 1.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --no-auto-rotate "$SAMPLE" -o "$work/good"
size=$(stat -c %s "$SAMPLE")
total=$(stat -c %s "$work/good")
# Overwrite the JPEG's first marker (SOI, just behind the record) so the header cannot be read.
cp "$work/good" "$work/damaged"
printf '\x00\x00' | dd of="$work/damaged" bs=1 seek=$((total - size)) conv=notrunc status=none
head -c $((total - size / 2)) "$work/good" >"$work/cut"
chmod +x "$work/damaged" "$work/cut"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$work/harbour.png"

# expect_box CODE MESSAGE COMMAND...: the box comes, its text is printed on stderr, and once the
# box is dismissed the process ends with CODE.
expect_box() {
    local code=$1 message=$2
    shift 2
    start_player "$@"
    local box=""
    for _ in $(seq 100); do
        box=$(xwininfo -root -tree | awk '/"Orbiview"/ {print $1; exit}')
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$*: no message box"
    xwininfo -root -tree | grep -q '"Panorama' && fail "$*: the main window was shown"
    sleep 0.3
    xdotool windowfocus --sync "$box" key Return
    wait_exit "$player_pid" 10
    [ "$exit_code" = "$code" ] || fail "$*: exit code $exit_code"
    grep -qF "orbiview: $message" "$work/player.err" || fail "$*: stderr: $(cat "$work/player.err")"
}

expect_box 0 "The panorama in damaged cannot be read as a JPEG picture: " "$work/damaged"
expect_box 0 "The player file is incomplete: cut ends before its panorama does." "$work/cut"
expect_box 1 "$work/harbour.png is a PNG picture; Orbiview shows JPEG pictures." \
    "$ORBIVIEW_BIN/orbiview" "$work/harbour.png"
echo "message boxes shown, exit codes 0 and 1"
