#!/usr/bin/env bash
# The random user from the outside on a display of its own: Xvfb, the openbox window manager, then
# outside_user against one build of the program.
#
#   tests/outside/run.sh OUTSIDE_USER qt|win32 PROGRAM [outside_user options]
#
# qt: PROGRAM is the Linux build. win32: PROGRAM is "Zoddle 32.exe", run under Wine in the build's prefix
# (scripts/wine.sh). Whatever this script starts it stops again.
#
# OUTSIDE_READ_EVERY=N: the captions and check states are also read from outside every N steps and at the
# end of every walk (every step of a fixed road): on Win32 by window_reader.exe beside the program (in the
# tests folder of the build), on Qt from the accessibility tree over AT-SPI (atspi_reader.py), with the
# program then on a session bus with the accessibility bus, as a screen reader's desktop runs it.
#
# OUTSIDE_WM_LOG=FILE: the window manager writes its debugging output, with where it sends the focus and
# why, to FILE. OUTSIDE_WINEDEBUG: Wine's debug channels for the program (none unless set).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
user=$1 build=$2 program=$3
shift 3

xvfb= wm= server=
cleanup() {
    local status=$?
    if [ -n "$server" ]; then end_own_session; fi
    [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for tool in Xvfb openbox; do
    command -v $tool >/dev/null || { echo "run.sh: $tool is missing: run scripts/install-deps.sh linux" >&2; exit 127; }
done
. "$root/scripts/x_display.sh"
. "$root/scripts/wine_session.sh"
start_xvfb 1280x1024 || exit 1
xvfb=$xvfb_pid
# openbox with its own settings from the system, in a home of its own so that no user's settings apply.
export HOME=${OUTSIDE_HOME:-$(mktemp -d)}
# The program starts once the window manager manages the screen, as on a desktop.
start_openbox "${OUTSIDE_WM_LOG:-/dev/null}" ${OUTSIDE_WM_LOG:+--debug --debug-focus} || exit 1
wm=$openbox_pid

case $build in
    qt)
        # No session bus, no accessibility bridge: the program as it starts on a bare X session; unless
        # it is read from outside, through the accessibility bus of a session of its own.
        unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
        export XDG_RUNTIME_DIR=$HOME/runtime
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
        if [ -n "${OUTSIDE_READ_EVERY:-}" ]; then
            export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
            # The accessibility bus and its registry are up before the program starts, as on a desktop
            # session: a program that asks for them while they are still starting waits for them a long time.
            "$root/tests/accessibility/bus.sh" \
                "$user" --name "Qt on X11" --reader "/usr/bin/python3 $here/atspi_reader.py" \
                --read-every "$OUTSIDE_READ_EVERY" "$@" -- "$program"
        else
            "$user" --name "Qt on X11" "$@" -- "$program"
        fi
        ;;
    win32)
        export WINEPREFIX=${OUTSIDE_WINEPREFIX:-$root/build/win32/wineprefix} WINEARCH=win32 WINEDEBUG=${OUTSIDE_WINEDEBUG:--all}
        export WINEDLLOVERRIDES="mscoree,mshtml="
        # The prefix is made and set up by wine.sh; one wineserver for every run of the program here.
        "$root/scripts/wine.sh" exec cmd.exe /c exit >/dev/null 2>&1 || true
        server=1
        start_own_session
        export ZODDLE_WINE_SESSION=1
        reading=()
        if [ -n "${OUTSIDE_READ_EVERY:-}" ]; then
            reader="$(dirname "$program")/tests/window_reader.exe"
            [ -e "$reader" ] || { echo "run.sh: no $reader (the Win32 build makes it)" >&2; exit 1; }
            reading=(--reader "wine '$reader'" --read-every "$OUTSIDE_READ_EVERY")
        fi
        "$user" --name "Win32 under Wine" --own-frame --double-click-ms 500 "${reading[@]}" "$@" -- wine "$program" {session_lock}>&-
        ;;
    *) echo "usage: $0 OUTSIDE_USER qt|win32 PROGRAM [options]" >&2; exit 2 ;;
esac
