#!/usr/bin/env bash
# Ctrl+C stops the Windows build started with scripts/wine.sh run (what make run-win32 does): Wine
# takes no notice of SIGINT for a program with windows, so the script must end the program itself.
# The terminal's Ctrl+C is SIGINT to the whole foreground process group; here the group is a session of
# its own. On a display of its own (or the caller's, when one is set), in a Wine session that wine.sh
# starts and must end again: everything the run started, the session with it, is gone after Ctrl+C.
# Usage: ctrl_c_test.sh PROGRAM.exe
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/x_display.sh"
for tool in xdotool setsid; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh win32 installs it)" >&2; exit 1; }
done

group="" xvfb=""
cleanup() {
    [ -n "$group" ] && kill -KILL -- "-$group" 2>/dev/null || true
    stop_pid "$xvfb"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb 1280x1024 || exit 1
    xvfb=$xvfb_pid
fi

in_group() {  # the processes still in the group
    pgrep -g "$group" 2>/dev/null || true
}
main_window_shown() {
    xdotool search --onlyvisible --name '^Zoddle$' >/dev/null 2>&1
}
group_ended() { [ -z "$(in_group)" ]; }
main_window_gone() { ! main_window_shown; }

# A command started in the background gets SIGINT ignored, which a script could not undo; a terminal's
# command has it as usual.
setsid env --default-signal=INT "$root/scripts/wine.sh" run "$program" </dev/null >/dev/null 2>&1 &
group=$!
# The main window, shown by this run (its title is the program's).
within 90 main_window_shown || { echo "FAIL: the main window did not come up within 90 s" >&2; exit 1; }

start=$(date +%s%N)
kill -INT -- "-$group"
status=""
ended=1
within 60 group_ended || ended=""
took=$(( ($(date +%s%N) - start) / 1000000 ))
if [ -z "$ended" ]; then
    echo "FAIL: still running $took ms after Ctrl+C: $(ps -o pid=,args= -g "$group" | head -n 5 | tr '\n' ';')" >&2
    exit 1
fi
failures=0
wait "$group" && status=0 || status=$?
[ "$status" -eq 130 ] || { echo "FAIL: wine.sh ended with status $status, wanted 130 (ended by Ctrl+C)" >&2; failures=1; }
within 30 main_window_gone || { echo "FAIL: the main window is still shown" >&2; failures=1; }
[ "$failures" -eq 0 ] || exit 1
group=""
echo "Ctrl+C: everything ended after $took ms, status $status"
