#!/usr/bin/env bash
# A screen-saver player file started without an argument, with "/c" or with "/C:" and a number
# shows the information dialog, "Panorama Screensaver", with a 273 x 110 client at 50, 48, and
# no viewer; Enter (the OK button's key) ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"

for arguments in "" /c /C:1234; do
    start_player "$work/saver" $arguments
    win=$(wait_window "^Panorama Screensaver$")
    eval "$(xdo getwindowgeometry --shell "$win")"
    [ "$X,$Y,$WIDTH,$HEIGHT" = 50,48,273,110 ] ||
        fail "'$arguments': the dialog is ${WIDTH}x${HEIGHT} at $X,$Y"
    viewer=$(timeout 10 xwininfo -root -tree | grep -E '"Panorama( - .*)?"' || true)
    [ -z "$viewer" ] || fail "'$arguments': a viewer was shown: $viewer"
    xdo windowfocus --sync "$win" key Return
    wait_exit "$player_pid" 10
    [ "$exit_code" = 0 ] || fail "'$arguments': exit code $exit_code"
done
echo "the information dialog for no argument, /c and /C:1234; Enter ends it with 0"
