#!/usr/bin/env bash
# A player file whose JPEG header is damaged shows one message box; once it is dismissed the
# process ends with exit code 0 without having shown the main window.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --no-auto-rotate "$SAMPLE" -o "$work/good"
# Overwrite the JPEG's first marker (SOI, just behind the record) so the header cannot be read.
size=$(stat -c %s "$SAMPLE")
total=$(stat -c %s "$work/good")
cp "$work/good" "$work/player"
printf '\x00\x00' | dd of="$work/player" bs=1 seek=$((total - size)) conv=notrunc status=none
start_player "$work/player"
box=""
for _ in $(seq 100); do
    box=$(xwininfo -root -tree | awk '/"Orbiview"/ {print $1; exit}')
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box"
xwininfo -root -tree | grep -q '"Panorama' && fail "the main window was shown"
sleep 0.3
xdotool windowfocus --sync "$box" key Return
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
grep -q . "$work/player.err" || fail "the message was not printed on stderr"
echo "message box shown, exit code 0"
