#!/usr/bin/env bash
# Runs a test of the outside driver on a desktop of its own: Xvfb, the openbox window manager, a session
# bus with the accessibility bus and its registry (tests/accessibility/bus.sh), as a screen reader user's
# desktop has them before any program starts.
#
#   tests/driver/outside/on_desktop.sh PROGRAM TEST [TEST ARGUMENTS...]
#
# PROGRAM is the Linux build; the test finds it in ZODDLE_PROGRAM and the reader of the accessibility tree
# in ZODDLE_READER. Whatever this script starts it stops again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
program=$1
shift

xvfb= wm=
cleanup() {
    local status=$?
    stop_pid "$wm"
    stop_pid "$xvfb"
    exit "$status"
}
. "$root/scripts/x_display.sh"
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb 1280x1024 || exit 1
xvfb=$xvfb_pid
# openbox with the system's settings, in a home of its own so that no user's settings apply.
export HOME=${OUTSIDE_HOME:-$(mktemp -d)}
start_openbox /dev/null || exit 1
wm=$openbox_pid

unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$HOME/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export ZODDLE_PROGRAM=$program ZODDLE_READER="/usr/bin/python3 $root/tests/outside/atspi_reader.py"
"$root/tests/accessibility/bus.sh" "$@"
