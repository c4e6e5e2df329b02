#!/usr/bin/env bash
# When the Windows session ends (Wine's end of session sends WM_QUERYENDSESSION and WM_ENDSESSION
# as a log-off does), a running player runs its clean-ups and ends as on SIGHUP, with 129.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
pack_windows --window 640x480 "$SAMPLE" -o "$work/player.exe"
start_windows_player "$work/player.exe"
wait_window "^Panorama$" >/dev/null
timeout 60 "$WINE_RUN" wineboot --end-session
wait_exit "$player_pid" 20
[ "$exit_code" = 129 ] || fail "exit code $exit_code, not 129"
echo "the end of the session ended the Windows player with 129"
