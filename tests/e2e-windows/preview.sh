#!/usr/bin/env bash
# "/p HWND" runs the preview inside a host window of another Windows program and ends when the
# host is closed by its close box, which ends the host program too. (Wine does not show a
# child's pixels inside another process's window, so the preview is tested by its life, not its
# pixels.)
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --title Preview --screen-saver "$SAMPLE" -o "$work/saver.scr"

timeout 60 "$WINE_RUN" "$WINHOSTWINDOW" 320 240 50 >"$work/host.id" &
host_pid=$!
host=""
for _ in $(seq 100); do
    # A Windows program ends its lines with CR LF.
    read -r host <"$work/host.id" && host=${host%$'\r'} && [ -n "$host" ] && break
    sleep 0.1
done
[ -n "$host" ] || fail "the host window did not appear"

start_windows_player "$work/saver.scr" /p "$host"
sleep 3
running "$player_pid" || fail "the preview ended while its host was still there"
timeout 10 "$XCLOSE" "$(wait_window "^Preview host$")" || fail "the host has no close box"
wait_exit "$host_pid" 15
[ "$exit_code" = 0 ] || fail "the host program after its close box: exit code $exit_code"
wait_exit "$player_pid" 15
[ "$exit_code" = 0 ] || fail "after its host went away the preview: exit code $exit_code"
echo "the preview ran in its host and ended when the host was closed"
