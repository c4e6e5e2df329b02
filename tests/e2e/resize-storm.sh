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

# The frame fills the final client size: compared with a picture of that size, polled while the
# storm's last resizes are still on their way.
"$ORBIVIEW_BIN/orbiview-render" --panel 640x480 "$work/player" -o "$work/size.png" >/dev/null
sizes_differ() {
    local pair out
    for pair in "a.png size.png" "size.png a.png"; do
        out=$(cd "$work" && "$PNGCOMPARE" $pair || true)
        case "$out" in sizes*) echo "$out"; return 0 ;; esac
    done
    return 1
}
deadline=$((SECONDS + 20))
until shot "$win" "$work/a.png" && ! out=$(sizes_differ); do
    [ "$SECONDS" -lt "$deadline" ] || fail "the frame is not 640x480: $out"
    sleep 0.1
done
deadline=$((SECONDS + 10))
until shot "$win" "$work/b.png" && ! "$PNGCOMPARE" "$work/a.png" "$work/b.png" >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the view no longer rotates"
    sleep 0.1
done
running "$player_pid" || fail "the viewer died in the storm"

xdotool windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "survived the storm, still rotating at the final size"
