#!/usr/bin/env bash
# The Windows build under Wine with no display to show its windows on (none set, or one that does not
# answer): one line on the standard error that says so and which display, exit status 1 of its own, at
# once (in about the time Wine takes to start and end a program that does nothing, and under two seconds
# on an idle machine), instead of waiting for ever with no window. Runs in a Wine prefix of its own
# beside the build's.
# Usage: no_display_test.sh PROGRAM.exe
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../system/own_display.sh"
program=$1
command -v wine >/dev/null || { echo "missing wine (scripts/install-deps.sh win32 installs it)" >&2; exit 1; }
# A prefix, and so a Wine session, of its own: a session whose desktop came up with no display keeps
# having none, and every program started in it later would find no display either.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/win32/wineprefix}-nodisplay"
# The fonts Wine is shown in the build's prefixes (scripts/wine.sh writes the file), when not set already.
fonts=$root/build/win32/fontconfig/fonts.conf
[ -n "${FONTCONFIG_FILE:-}" ] || [ ! -e "$fonts" ] || export FONTCONFIG_FILE=$fonts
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

# Milliseconds that a run of the command takes.
took_ms() {
    local start
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    echo $(( ($(date +%s%N) - start) / 1000000 ))
}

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
    # What Wine alone takes here and now, with the same settings, for a program that does nothing (the
    # slower of a run just before and one just after): the program may take four times that, or two
    # seconds, whichever is more. A busy machine slows both alike; a program that waits for a display is
    # slower by what it waits.
    before=$(took_ms env "${settings[@]}" WINEDEBUG=-all wine cmd /c exit)
    start=$(date +%s%N)
    status=0
    env "${settings[@]}" WINEDEBUG=-all timeout -s KILL 60 wine "$program" >"$work/out" 2>"$work/err" || status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    after=$(took_ms env "${settings[@]}" WINEDEBUG=-all wine cmd /c exit)
    wine_alone=$((before > after ? before : after))
    limit=$((4 * wine_alone > 2000 ? 4 * wine_alone : 2000))
    [ "$status" -eq 1 ] || fail "$name: exit status $status, wanted 1"
    [ "$took" -le "$limit" ] || fail "$name: took $took ms to give up (Wine alone: $wine_alone ms; the limit: $limit ms)"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: wanted one line on stderr: $(head -c 600 "$work/err")"
    for word in "${words[@]}"; do
        grep -qF -- "$word" "$work/err" || fail "$name: the line does not say '$word': $(head -n 1 "$work/err")"
    done
    echo "$name: status $status after $took ms (Wine alone: $wine_alone ms): $(head -n 1 "$work/err")"
done
[ "$failures" -eq 0 ]
