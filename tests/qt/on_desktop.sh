#!/usr/bin/env bash
# Runs a command the way a desktop user meets the program: on an X display of its own (Xvfb) under a
# window manager (Openbox) that frames, titles and activates windows, with the Qt build on X11.
#   on_desktop.sh <command> [arguments]
# The command starts once the window manager manages the screen, with a home and a runtime folder of its
# own (nothing shared with a test beside it: Openbox's log, Qt's runtime folder); its output comes as it
# goes, and its exit status is this script's.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <command> [arguments]" >&2; exit 2; }
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing: run scripts/install-deps.sh linux" >&2; exit 127; }
done

work=$(mktemp -d)
xvfb_pid="" openbox_pid=""
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_display.sh"
cleanup() {
    stop_pid "$openbox_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home"
mkdir -m 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
start_xvfb 1280x1024 "$work/xvfb.log" || exit 1
start_openbox "$work/openbox.log" || exit 1
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "--- the window manager's log:"; tail -n 20 "$work/openbox.log"; } >&2
exit "$status"
