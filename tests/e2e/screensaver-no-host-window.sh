#!/usr/bin/env bash
# The frameworks' switches without a window to draw into (an id of 0, one that names no window,
# one that is no number, a switch without its id) show nothing and end at once with exit code 0,
# without a message.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"

# Each case: the value of XSCREENSAVER_WINDOW (which counts only with -root), then the arguments.
cases=(
    "0 -root"
    "0x1ABCDEF -root"
    "window -root"
    "- -window-id 0"
    "- -window-id 0x1ABCDEF"
    "- -window-id 0x"
    "- -window-id"
    "- /p 0x1ABCDEF"
)
for case in "${cases[@]}"; do
    read -r variable arguments <<<"$case"
    XSCREENSAVER_WINDOW=$variable start_player "$work/saver" $arguments
    expect_nothing_shown "'$arguments' with XSCREENSAVER_WINDOW=$variable"
done
echo "nothing shown without a window, exit code 0"
