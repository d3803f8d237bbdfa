#!/bin/bash
# Runs a command with DISPLAY set to an X server of its own (Xvfb, on the first free display, which it
# reports itself), and ends the server after it.
set -eu
. "$(dirname "$0")/../scripts/x_display.sh"
start_xvfb 1280x1024
trap 'stop_pid "$xvfb_pid"' EXIT
status=0
"$@" || status=$?
exit "$status"
