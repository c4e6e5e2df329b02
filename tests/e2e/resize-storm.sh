#!/usr/bin/env bash
# A storm of resizes while the view rotates leaves a running viewer that shows a moving frame of
# the final size; Escape still ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --title Storm --window 800x600 --auto-rotate --auto-pan-speed 30 "$SAMPLE" -o "$work/player"
start_player "$work/player"
win=$(wait_window "^Panorama - Storm$")

for i in $(seq 60); do
    xdotool windowsize "$win" $((300 + (i * 137) % 900)) $((200 + (i * 89) % 550))
    sleep 0.02
done
xdotool windowsize "$win" 640 480
sleep 1
kill -0 "$player_pid" 2>/dev/null || fail "the viewer died in the storm"

shot "$win" "$work/a.png"
sleep 0.5
shot "$win" "$work/b.png"
"$PNGCOMPARE" "$work/a.png" "$work/b.png" >/dev/null && fail "the view no longer rotates"
# The frame fills the final client size: compare it with a picture of that size.
"$ORBIVIEW_BIN/orbiview-render" --panel 640x480 "$work/player" -o "$work/size.png" >/dev/null
for pair in "a.png size.png" "size.png a.png"; do
    out=$(cd "$work" && "$PNGCOMPARE" $pair || true)
    case "$out" in sizes*) fail "the frame is not 640x480: $out" ;; esac
done

xdotool windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "survived the storm, still rotating at the final size"
