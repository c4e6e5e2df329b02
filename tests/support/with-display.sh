#!/usr/bin/env bash
# with-display.sh COMMAND [ARGS...]: runs the command on a private Xvfb display with a window
# manager (openbox), for unit tests that make real windows.
source "$(dirname "$0")/../e2e/lib.sh"
start_display 1280x800 openbox
"$@"
