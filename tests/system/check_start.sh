# shellcheck shell=bash
# Sourced by the system checks: what each of them starts with, and the display helpers of own_display.sh.
#   need_tools TOOL...     stops the check, naming the tool, when one is not installed
#   start_work [NAME...]   sets work to a new folder holding a home (work/home) and a runtime folder only
#                          its owner may enter (work/run); at exit stops the processes whose ids the
#                          variables NAME... and xvfb hold (each set to "" here), releases a display held
#                          with hold_dead_display, and removes the folder
#   stop NAME              ends the process whose id the variable NAME holds, waits for it, empties NAME
#   fail MESSAGE...        reports a failed check and counts it in failures
#   window TITLE           the id of the shown window whose title is TITLE (a pattern), once there is one
#   gone TITLE             waits for the window with that title to go; fails, saying so, if it stays
. "$(dirname "${BASH_SOURCE[0]}")/own_display.sh"

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "missing $tool (scripts/install-deps.sh linux installs it)" >&2; exit 1; }
    done
}

stop() {
    local pid=${!1}
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf -v "$1" '%s' ""
}

start_work() {
    stopped_at_exit=("$@" xvfb)
    local name
    for name in "${stopped_at_exit[@]}"; do printf -v "$name" '%s' ""; done
    work=$(mktemp -d)
    trap finish_work EXIT
    mkdir -p "$work/home"
    mkdir -m 700 "$work/run"
}

finish_work() {
    local name
    for name in "${stopped_at_exit[@]}"; do stop "$name"; done
    rm -rf "$work"
    [ -n "${dead_lock:-}" ] && rm -f "$dead_lock" || true
}

# A slow start on a loaded machine is not a failure: only a window that never comes (or never goes) is.
limit=${ZODDLE_START_LIMIT:-120}
window() {
    timeout "$limit" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# The program on the test's display with a bare environment (its messages in $work/program.log): sets
# running (its process) and main (its main window), and ends the test when the main window never comes.
start_on_display() {
    env -i DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 PATH=/usr/bin:/bin \
        "$program" 2>>"$work/program.log" &
    running=$!
    main=$(window Zoddle)
    [ -n "$main" ] || { echo "the main window did not come up" >&2; cat "$work/program.log" >&2; exit 1; }
}

# The program started last is running and no zombie (a crashed program stays one until it is waited for).
alive() {
    local state
    state=$(awk '{ print $3 }' "/proc/$running/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

gone() {
    local until=$((SECONDS + limit))
    while [ "$SECONDS" -le "$until" ]; do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "window '$1' did not go away" >&2
    return 1
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
