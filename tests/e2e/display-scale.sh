#!/usr/bin/env bash
# On a display of 192 dots per inch (the X resource Xft.dpi) the title over the picture is twice
# as tall as at 96: measured where the window's pixels differ from the same panel drawn without
# a title.
source "$(dirname "$0")/lib.sh"
start_display 1280x800 openbox
unset GDK_SCALE
pack --title Harbour --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/titled"
pack --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/untitled"
render_panel 640x480 "$work/bare.png" "$work/untitled"

# title_box NAME: sets box to "LEFT TOP RIGHT BOTTOM" of the title in the titled player's window,
# once the picture is there (nothing but the title differs then); the window is closed again.
title_box() {
    local name=$1 start win bottom
    box=""
    start_player "$work/titled"
    win=$(wait_window "^Panorama - Harbour")
    start=$SECONDS
    while [ $((SECONDS - start)) -lt 20 ]; do
        if shot "$win" "$work/$name.png" &&
            box=$("$PNGDIFFBOX" "$work/$name.png" "$work/bare.png"); then
            read -r _ _ _ bottom <<<"$box"
            [ "$bottom" -lt 100 ] && break
        fi
        box=""
        sleep 0.1
    done
    [ -n "$box" ] || fail "no title over the picture in $name"
    xdo key Escape
    wait_exit "$player_pid" 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
}

title_box base
read -r left top right bottom <<<"$box"
base_height=$((bottom - top)) base_width=$((right - left))
echo "Xft.dpi: 192" | xrdb -merge
title_box large
read -r left top right bottom <<<"$box"
large_height=$((bottom - top)) large_width=$((right - left))
echo "title at 96 dpi: ${base_width}x${base_height}, at 192 dpi: ${large_width}x${large_height}"
[ $((large_height - 2 * base_height)) -ge -2 ] && [ $((large_height - 2 * base_height)) -le 2 ] ||
    fail "the title is $large_height pixels tall at 192 dpi, $base_height at 96"
[ $((large_width - 2 * base_width)) -ge -4 ] && [ $((large_width - 2 * base_width)) -le 4 ] ||
    fail "the title is $large_width pixels wide at 192 dpi, $base_width at 96"
[ "$top" -ge 6 ] || fail "the margin stays small: the title begins at row $top"
echo "the title grows with the display's dots per inch"
