#!/usr/bin/env bash
# A JPEG beyond the memory bound is opened at a reduced scale: orbiview-render and the bare
# viewer each say so once on stderr, and the viewer's frame, once its decodes have ended, is
# orbiview-render's of the same view. The picture's header says 23200 x 11600 (1 GiB of pixels at
# full scale) over the data of a 2048 x 1024 one, whose blocks fill its top rows; libjpeg fills in
# the rest. The view looks at the top pole, where those rows are.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
djpeg -grayscale "$SAMPLE" | cjpeg -grayscale -quality 90 >"$work/big.jpg"
# The frame header (FF C0): behind its length and precision, height and width in big-endian.
sof=$(LC_ALL=C grep -obUaP '\xff\xc0' "$work/big.jpg" | head -n 1 | cut -d: -f1)
printf '\x2d\x50\x5a\xa0' | dd of="$work/big.jpg" bs=1 seek=$((sof + 5)) conv=notrunc status=none

options=(--no-auto-rotate --window 640x480 --start 0,-89,10)
notice="is 23200 x 11600 pixels, too many to hold in memory at once; it is shown at 1/2 of that\
 (11600 x 5800). orbiview-pack makes a player file that shows it at full resolution."
"$ORBIVIEW_BIN/orbiview-render" --panel 640x480 "${options[@]}" "$work/big.jpg" \
    -o "$work/expected.png" >/dev/null 2>"$work/render.err" || fail "orbiview-render failed"
[ "$(cat "$work/render.err")" = "orbiview-render: $work/big.jpg $notice" ] ||
    fail "orbiview-render said: $(cat "$work/render.err")"

start_player "$ORBIVIEW_BIN/orbiview" "${options[@]}" "$work/big.jpg"
win=$(wait_window "^Panorama - big.jpg$")
wait_frame "$win" "$work/expected.png" 20 || fail "the frame is not orbiview-render's"
xdo key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
[ "$(cat "$work/player.err")" = "orbiview: $work/big.jpg $notice" ] ||
    fail "the viewer said: $(cat "$work/player.err")"
echo "a JPEG beyond the memory bound is shown at 1/2, and both programs say so"
