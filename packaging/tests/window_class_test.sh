#!/usr/bin/env bash
# The installed program started on a virtual X display: the class its windows name in WM_CLASS is the
# desktop entry's StartupWMClass, so a dock ties a window started from a terminal to the entry.
#   window_class_test.sh BUILD_DIR APP_ID
set -uo pipefail
build=$1 id=$2
scratch=$(mktemp -d)
xvfb="" program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Where the build installs the program: bin/, or games/ as Debian builds it (CMAKE_INSTALL_BINDIR).
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
bindir=${bindir:-bin}

DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
desktop=$scratch/root/usr/share/applications/$id.desktop
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || fail "the desktop entry has no StartupWMClass"

# A display of our own.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_display.sh"
start_xvfb 1024x768 "$scratch/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$xvfb_pid
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A home and a runtime folder of its own; a slow start on a busy machine is not a failure, only a window
# that never comes is (ZODDLE_START_LIMIT, 120 s).
mkdir -p "$scratch/home"
HOME=$scratch/home XDG_RUNTIME_DIR=$scratch "$scratch/root/usr/$bindir/zoddle" 2>"$scratch/program.log" &
program=$!
window=$(timeout "${ZODDLE_START_LIMIT:-120}" xdotool search --sync --onlyvisible --pid "$program" --name '^Zoddle$' 2>/dev/null | head -n 1)
if [ -z "$window" ]; then
    fail "no main window titled Zoddle appeared"
else
    # WM_CLASS(STRING) = "instance", "class"
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
    [ -n "$class" ] || fail "the main window has no WM_CLASS: $(xprop -id "$window" WM_CLASS)"
    [ "$class" = "$wanted" ] || fail "WM_CLASS class is '$class', the desktop entry's StartupWMClass '$wanted'"
fi
[ "$failures" -eq 0 ] && echo "window class $class: the desktop entry's"
exit $((failures > 0))
