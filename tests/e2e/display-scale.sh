#!/usr/bin/env bash
# On a display of 192 dots per inch (the X resource Xft.dpi) the window is twice as large as the
# record asks (a size of 96 dots per inch) and the title over the picture twice as tall as at 96:
# measured where the window's pixels differ from the same panel drawn without a title. On a
# screen too small for it the window keeps within the screen.
source "$(dirname "$0")/lib.sh"
start_display 2560x1600 openbox
unset GDK_SCALE
pack --title Harbour --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/titled"
pack --window 640x480 --no-auto-rotate "$SAMPLE" -o "$work/untitled"

# title_box NAME: sets size to the titled player's client size and box to "LEFT TOP RIGHT BOTTOM"
# of the title in its window, once the picture is there (nothing but the title differs then);
# the window is closed again.
title_box() {
    local name=$1 start win bottom
    box=""
    start_player "$work/titled"
    win=$(wait_window "^Panorama - Harbour")
    size=$(client_size "$win")
    render_panel "$size" "$work/bare-$name.png" "$work/untitled"
    start=$SECONDS
    while [ $((SECONDS - start)) -lt 20 ]; do
        if shot "$win" "$work/$name.png" &&
            box=$("$PNGDIFFBOX" "$work/$name.png" "$work/bare-$name.png"); then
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
base_height=$((bottom - top)) base_width=$((right - left)) base_size=$size
echo "Xft.dpi: 192" | xrdb -merge
title_box large
read -r left top right bottom <<<"$box"
large_height=$((bottom - top)) large_width=$((right - left))
echo "at 96 dpi: client $base_size, title ${base_width}x${base_height};" \
    "at 192 dpi: client $size, title ${large_width}x${large_height}"
[ $((large_height - 2 * base_height)) -ge -2 ] && [ $((large_height - 2 * base_height)) -le 2 ] ||
    fail "the title is $large_height pixels tall at 192 dpi, $base_height at 96"
[ $((large_width - 2 * base_width)) -ge -4 ] && [ $((large_width - 2 * base_width)) -le 4 ] ||
    fail "the title is $large_width pixels wide at 192 dpi, $base_width at 96"
[ "$top" -ge 6 ] || fail "the margin stays small: the title begins at row $top"
# The outer size doubles; the frame around the client does not.
IFS=x read -r base_w base_h <<<"$base_size"
IFS=x read -r large_w large_h <<<"$size"
frame_w=$((640 - base_w)) frame_h=$((480 - base_h))
[ "$large_w" = $((1280 - frame_w)) ] && [ "$large_h" = $((960 - frame_h)) ] ||
    fail "the window is $size at 192 dpi, $base_size at 96"

# On a second display of 1280 x 800 the window of 1280 x 960 keeps within the screen.
start_display 1280x800 openbox
echo "Xft.dpi: 192" | xrdb -merge
start_player "$work/untitled"
win=$(wait_window "^Panorama$")
IFS=x read -r client_w client_h <<<"$(client_size "$win")"
[ "$client_h" -le 800 ] && [ "$client_w" -le 1280 ] ||
    fail "the window's client ${client_w}x${client_h} leaves a screen of 1280 x 800"
xdo key Escape
wait_exit "$player_pid" 10
echo "the window and the title grow with the display's dots per inch, within the screen"
