#!/usr/bin/env bash
# "/p" without an id, with an id of 0, with one that names no window or with one that is not a
# number shows nothing and ends at once with exit code 0, without a message.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --screen-saver "$SAMPLE" -o "$work/saver"

for arguments in "/p" "/p 0" "/p 123456789" "/p 99999999999999999999999" "/p window"; do
    start_player "$work/saver" $arguments
    expect_nothing_shown "'$arguments'"
done
echo "no preview without a window, exit code 0"
