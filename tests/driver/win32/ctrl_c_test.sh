#!/usr/bin/env bash
# Ctrl+C stops the Windows build started with scripts/wine.sh run (what make run-win32 does): Wine
# takes no notice of SIGINT for a program with windows, so the script must end the program itself.
# The terminal's Ctrl+C is SIGINT to the whole foreground process group; here the group is a session of
# its own. Runs on the display of the caller (scripts/wine.sh ctest provides one).
# Usage: ctrl_c_test.sh PROGRAM.exe
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../../.." && pwd)
for tool in xdotool setsid; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh win32 installs it)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "needs a display (run it through scripts/wine.sh ctest)" >&2; exit 1; }

group=""
cleanup() {
    [ -n "$group" ] && kill -KILL -- "-$group" 2>/dev/null || true
}
trap cleanup EXIT

in_group() {  # the processes still in the group
    pgrep -g "$group" 2>/dev/null || true
}

# A command started in the background gets SIGINT ignored, which a script could not undo; a terminal's
# command has it as usual.
setsid env --default-signal=INT "$root/scripts/wine.sh" run "$program" </dev/null >/dev/null 2>&1 &
group=$!
# The main window, shown by this run (its title is the program's).
found=""
for _ in $(seq 200); do
    if xdotool search --onlyvisible --name '^Zoddle$' >/dev/null 2>&1; then found=1; break; fi
    sleep 0.05
done
[ -n "$found" ] || { echo "FAIL: the main window did not come up" >&2; exit 1; }

start=$(date +%s%N)
kill -INT -- "-$group"
status=""
for _ in $(seq 100); do
    if [ -z "$(in_group)" ]; then break; fi
    sleep 0.05
done
took=$(( ($(date +%s%N) - start) / 1000000 ))
left=$(in_group)
failures=0
if [ -n "$left" ]; then
    echo "FAIL: still running $took ms after Ctrl+C: $(ps -o pid=,args= -g "$group" | head -n 5 | tr '\n' ';')" >&2
    exit 1
fi
wait "$group" && status=0 || status=$?
[ "$status" -eq 130 ] || { echo "FAIL: wine.sh ended with status $status, wanted 130 (ended by Ctrl+C)" >&2; failures=1; }
for _ in $(seq 40); do
    xdotool search --onlyvisible --name '^Zoddle$' >/dev/null 2>&1 || break
    sleep 0.05
done
xdotool search --onlyvisible --name '^Zoddle$' >/dev/null 2>&1 && { echo "FAIL: the main window is still shown" >&2; failures=1; }
[ "$failures" -eq 0 ] || exit 1
group=""
echo "Ctrl+C: everything ended after $took ms, status $status"
