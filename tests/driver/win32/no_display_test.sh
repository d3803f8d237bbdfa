#!/usr/bin/env bash
# The Windows build under Wine with no display to show its windows on (none set, or one that does not
# answer): one line on the standard error that says so and which display, exit status 1 of its own, in
# well under two seconds, instead of waiting for ever with no window. Runs in the Wine prefix of the
# build (scripts/wine.sh sets WINEPREFIX).
# Usage: no_display_test.sh PROGRAM.exe
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../system/own_display.sh"
program=$1
command -v wine >/dev/null || { echo "missing wine (scripts/install-deps.sh win32 installs it)" >&2; exit 1; }
# A prefix, and so a Wine session, of its own: a session whose desktop came up with no display keeps
# having none, and every program started in it later would find no display either.
export WINEPREFIX="${WINEPREFIX:?run it through scripts/wine.sh}-nodisplay"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"; [ -n "${dead_lock:-}" ] && rm -f "$dead_lock"' EXIT

# A display number no server has.
hold_dead_display 995

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Wine itself starts first (its server, its session) and makes the prefix on first use; a warm one starts
# in a fraction of a second. Warm it, so that the time measured is the program's.
env -u DISPLAY -u WAYLAND_DISPLAY wine cmd /c exit >/dev/null 2>&1 || true

# name | DISPLAY ("-" for not set) | words the line must hold
rows=(
    "no display set|-|no display could be opened|DISPLAY"
    "an X11 display that does not answer|:$dead|no display could be opened|:$dead"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name display words <<<"$row"
    IFS='|' read -r -a words <<<"$words"
    settings=(-u DISPLAY -u WAYLAND_DISPLAY)
    [ "$display" = - ] || settings+=(DISPLAY="$display")
    start=$(date +%s%N)
    status=0
    env "${settings[@]}" WINEDEBUG=-all timeout -s KILL 10 wine "$program" >"$work/out" 2>"$work/err" || status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    [ "$status" -eq 1 ] || fail "$name: exit status $status, wanted 1"
    [ "$took" -le 2000 ] || fail "$name: took $took ms to give up"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: wanted one line on stderr: $(head -c 600 "$work/err")"
    for word in "${words[@]}"; do
        grep -qF -- "$word" "$work/err" || fail "$name: the line does not say '$word': $(head -n 1 "$work/err")"
    done
    echo "$name: status $status after $took ms: $(head -n 1 "$work/err")"
done
[ "$failures" -eq 0 ]
