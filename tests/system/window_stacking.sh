#!/usr/bin/env bash
# The windows' stacking and taskbar states under a window manager, with real clicks on their title bars
# (window_stacking.cpp says what is checked), on a display of its own with openbox:
#
#   tests/system/window_stacking.sh WINDOW_STACKING qt|win32 PROGRAM
#
# qt: PROGRAM is the Linux build, on X11. win32: PROGRAM is "Zoddle 32.exe", run under Wine in the
# build's prefix (scripts/wine.sh), as `make run-win32` runs it. Whatever this script starts it stops again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 WINDOW_STACKING qt|win32 PROGRAM" >&2; exit 2; }
tool=$1 build=$2 program=$3

work=$(mktemp -d)
xvfb_pid="" openbox_pid="" server=""
. "$root/scripts/x_display.sh"
. "$root/scripts/wine_session.sh"
cleanup() {
    local status=$?
    if [ -n "$server" ]; then end_own_session; fi
    stop_pid "$openbox_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$work/home"
mkdir -m 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
start_xvfb 1280x1024 "$work/xvfb.log" || exit 1
start_openbox "$work/openbox.log" || exit 1

case $build in
    qt)
        export QT_QPA_PLATFORM=xcb
        "$tool" "$program"
        ;;
    win32)
        export WINEPREFIX=${ZODDLE_WINE_PREFIX:-$root/build/win32/wineprefix} WINEARCH=win32 WINEDEBUG=-all
        export WINEDLLOVERRIDES="mscoree,mshtml="
        # The prefix is made and set up by wine.sh; one session of the run's own, ended at the end.
        "$root/scripts/wine.sh" exec cmd.exe /c exit >/dev/null 2>&1 || true
        server=1
        start_own_session
        export ZODDLE_WINE_SESSION=1
        "$tool" wine "$program" {session_lock}>&-
        ;;
    *) echo "usage: $0 WINDOW_STACKING qt|win32 PROGRAM" >&2; exit 2 ;;
esac
