#!/usr/bin/env bash
# A click on the dialog's web address hands the full address to the desktop's opener and leaves
# the dialog open; Enter still ends it with exit code 0. The opener is a stand-in that notes
# what it was given.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" start_player "$work/saver" /c
win=$(wait_window "^Panorama Screensaver$")

# The address is the group box's third line: the box at 4, 4, the label 16, 44 inside it.
xdo mousemove --window "$win" 30 54 click 1
for _ in $(seq 100); do
    [ -s "$work/opened" ] && break
    sleep 0.1
done
[ "$(cat "$work/opened" 2>/dev/null)" = "$WEB_ADDRESS" ] ||
    fail "the opener was given '$(cat "$work/opened" 2>/dev/null)', not $WEB_ADDRESS"
sleep 0.5
running "$player_pid" || fail "the click ended the dialog"
timeout 10 xwininfo -id "$win" | grep -q IsViewable || fail "the click hid the dialog"

xdo windowfocus --sync "$win" key Return
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the address went to the opener, the dialog stayed open"
