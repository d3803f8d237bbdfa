#!/usr/bin/env bash
# The Linux build started where it cannot or must not run, and with an unusable runtime folder:
# - with no display (none set, or one that does not answer) and on a platform it is not made for
#   (QT_QPA_PLATFORM=vnc and the like), it prints one line that says why, exits with a non-zero status
#   of its own (not a signal, no core dump) after waiting at most two seconds in all (for a reply, a
#   connection or a timer), and serves and listens on nothing;
# - with XDG_RUNTIME_DIR missing, not set or with the wrong permissions, it still starts and makes or
#   changes no folder (Qt would make the missing one, or TMPDIR/runtime-<user>, or correct the mode).
# Usage: start_refusals.sh PROGRAM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
program=$(realpath "$1")
need_tools Xvfb xdotool strace
start_work running

own_display "$work"
# A display number no server has, far above those the tests' own servers take (each takes the lowest
# free number), and held.
hold_dead_display 990

# name | environment (besides PATH, HOME, LANG) | words the one line must hold
refusals=(
    "no display set||no display could be opened|DISPLAY|WAYLAND_DISPLAY"
    "an X11 display that does not answer|DISPLAY=:$dead|no display could be opened|:$dead"
    "X11 asked for, no display set|QT_QPA_PLATFORM=xcb|no display could be opened|DISPLAY"
    "a Wayland display that does not answer|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=zoddle-none|no display could be opened|zoddle-none"
    "the vnc platform|QT_QPA_PLATFORM=vnc DISPLAY=$display|vnc"
    "vnc after a platform of ours|QT_QPA_PLATFORM=xcb;vnc DISPLAY=$display|vnc"
    "the minimal platform|QT_QPA_PLATFORM=minimal DISPLAY=$display|minimal"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r -a fields <<<"$row"
    name=${fields[0]}
    read -r -a environment <<<"${fields[1]}"
    start=$(date +%s%N)
    status=0
    # The time spent in every call that can wait (-T: how long each took), for "gives up at once": what
    # the program waits for, not how long a loaded machine takes to run it.
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 "${environment[@]}" \
        timeout -s KILL "$limit" strace -f -qq -T -e signal=none -o "$work/trace.log" \
        -e trace=bind,listen,connect,nanosleep,clock_nanosleep,poll,ppoll,select,pselect6,epoll_wait,epoll_pwait \
        "$program" >"$work/out" 2>"$work/err" || status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    waited=$(awk '!/^[0-9]+ +(bind|listen)\(/ && match($0, /<[0-9.]+>$/) {
        s += substr($0, RSTART + 1, RLENGTH - 2) } END { printf "%d", s * 1000 }' "$work/trace.log")
    lines=$(wc -l <"$work/err")
    if [ "$status" -eq 0 ] || [ "$status" -ge 126 ]; then fail "$name: exit status $status (wanted one of the program's own, not 0)"; fi
    [ "$waited" -le 2000 ] || fail "$name: waited $waited ms before giving up: $(sort -t'<' -k2 -rn "$work/trace.log" | head -n 3)"
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on stderr, wanted one: $(head -c 600 "$work/err")"
    [ -s "$work/out" ] && fail "$name: printed to stdout: $(head -c 200 "$work/out")"
    for word in "${fields[@]:2}"; do
        grep -qF -- "$word" "$work/err" || fail "$name: the line does not say '$word': $(head -n 1 "$work/err")"
    done
    grep -qE '^[0-9]+ +(bind|listen)\(' "$work/trace.log" &&
        fail "$name: it served: $(grep -E '^[0-9]+ +(bind|listen)\(' "$work/trace.log" | head -n 2)"
    echo "$name: status $status after $took ms, $waited ms of them waiting: $(head -n 1 "$work/err")"
done

# make run on a machine with no display says the same, before it builds anything (a cmake of our own
# first in PATH notes whether the build was started).
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work/bin"
printf '#!/bin/sh\ntouch "%s/built"\nexit 1\n' "$work" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
status=0
env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" make -C "$root" --no-print-directory run \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "make run with no display: exit status 0"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'no display could be opened' "$work/err" ||
    fail "make run with no display: wanted one line saying no display could be opened: $(head -c 600 "$work/err")"
[ -e "$work/built" ] && fail "make run with no display: started the build first"
echo "make run with no display: status $status: $(head -n 1 "$work/err")"

# The runtime folder: the program starts (its main window comes up) and touches no folder.
runtime_case() {  # name, value of XDG_RUNTIME_DIR ("-" for not set), what the folder must be afterwards
    local name=$1 value=$2
    mkdir -p "$work/tmp"
    local -a runtime=()
    [ "$value" = - ] || runtime=(XDG_RUNTIME_DIR="$value")
    env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 DISPLAY="$display" TMPDIR="$work/tmp" \
        "${runtime[@]}" "$program" 2>"$work/err" &
    running=$!
    if ! DISPLAY="$display" timeout "$limit" xdotool search --sync --onlyvisible --name '^Zoddle$' >/dev/null; then
        fail "runtime folder $name: the main window did not come up: $(head -c 600 "$work/err")"
    fi
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=""
    [ -z "$(ls -A "$work/tmp")" ] || fail "runtime folder $name: made $(ls -A "$work/tmp") in TMPDIR"
    rm -rf "$work/tmp"
}
runtime_case "missing" "$work/missing"
[ -e "$work/missing" ] && fail "runtime folder missing: the program made $work/missing"
runtime_case "not set" -
mkdir -m 755 "$work/open"
runtime_case "with mode 0755" "$work/open"
[ "$(stat -c %a "$work/open")" = 755 ] || fail "runtime folder with mode 0755: changed to $(stat -c %a "$work/open")"
touch "$work/file"
runtime_case "a file" "$work/file"
[ -f "$work/file" ] || fail "runtime folder a file: the file went"

[ "$failures" -eq 0 ] || exit 1
echo "refused starts and runtime folders: all as they should be"
