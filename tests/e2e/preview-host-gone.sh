#!/usr/bin/env bash
# A rotating preview whose host window is destroyed while frames are being shown in it ends
# with exit code 0 within a few seconds, without an X error.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver --auto-rotate --auto-pan-speed 30 "$SAMPLE" -o "$work/saver"
start_host 320x240 100 100
start_player "$work/saver" /p "$host"

shot "$host" "$work/a.png"
for _ in $(seq 100); do
    sleep 0.2
    shot "$host" "$work/b.png"
    "$PNGCOMPARE" "$work/a.png" "$work/b.png" >/dev/null || break
done
"$PNGCOMPARE" "$work/a.png" "$work/b.png" >/dev/null && fail "the preview does not rotate"

kill "$host_pid"
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
grep -q "X Error" "$work/player.err" && fail "the player met an X error: $(cat "$work/player.err")"
echo "the rotating preview ended with its host"
