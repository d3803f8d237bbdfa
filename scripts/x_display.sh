# shellcheck shell=bash
# Sourced by every script that needs an X display or a window manager of its own (the tests, wine.sh, the
# packaging checks). Each wait here is for the thing itself to say it is ready, with a limit only for the
# failure: a loaded machine makes a start slow, not broken.
#
#   start_xvfb [SIZE] [LOG]  starts Xvfb at SIZE (1280x1024) on the lowest free display number, waits
#                            until it accepts clients and exports DISPLAY; its process id is in xvfb_pid.
#                            -noreset: the server must not start over each time its last client leaves,
#                            or a client that connects during the reset is turned away ("Can't open
#                            display") between two steps of a test.
#   start_openbox [LOG] [OPTIONS...]
#                            starts openbox on DISPLAY (its settings from HOME, as the caller sets it) and
#                            waits until it manages the screen; its process id is in openbox_pid.
#   stop_pid PID             ends a process this shell started and waits for it (nothing when PID is "")
#   within SECONDS COMMAND...
#                            runs COMMAND every 50 ms until it succeeds (0) or SECONDS have passed (1), for
#                            what gives no signal of its own; only a failing check waits that long
#
# ZODDLE_START_LIMIT (seconds, default 120): how long a start may take before it counts as failed.

start_xvfb() {
    local size=${1:-1280x1024} log=${2:-/dev/null} fd number="" waited=0
    local limit=${ZODDLE_START_LIMIT:-120}
    # A pipe of our own: Xvfb writes its display number into it once it is listening.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    until read -r -t 1 number <&"$fd"; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            exec {fd}>&-
            echo "Xvfb did not start:" >&2
            [ "$log" = /dev/null ] || cat "$log" >&2
            return 1
        fi
        waited=$((waited + 1))
        if [ "$waited" -ge "$limit" ]; then
            exec {fd}>&-
            echo "Xvfb gave no display number within $limit s" >&2
            return 1
        fi
    done
    exec {fd}>&-
    export DISPLAY=":$number"
}

start_openbox() {
    local log=${1:-/dev/null}
    [ $# -gt 0 ] && shift
    local limit=${ZODDLE_START_LIMIT:-120} ready fd line="" waited=0
    ready=$(mktemp -u "${TMPDIR:-/tmp}/zoddle-openbox.XXXXXX")
    mkfifo -m 600 "$ready"
    # Opened for reading and writing, so that neither side's open waits for the other.
    exec {fd}<>"$ready"
    # openbox runs the start-up command once it manages the screen.
    openbox --sm-disable "$@" --startup "sh -c 'echo up >$ready'" >"$log" 2>&1 </dev/null &
    openbox_pid=$!
    until read -r -t 1 line <&"$fd"; do
        if ! kill -0 "$openbox_pid" 2>/dev/null; then
            exec {fd}>&-
            rm -f "$ready"
            echo "openbox did not start" >&2
            [ "$log" = /dev/null ] || tail -n 20 "$log" >&2
            return 1
        fi
        waited=$((waited + 1))
        if [ "$waited" -ge "$limit" ]; then
            exec {fd}>&-
            rm -f "$ready"
            echo "openbox did not manage the screen within $limit s" >&2
            return 1
        fi
    done
    exec {fd}>&-
    rm -f "$ready"
}

stop_pid() {
    [ -n "${1:-}" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

within() {
    local limit=$1
    shift
    local until=$(($(date +%s%N) + limit * 1000000000))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$until" ] || return 1
        sleep 0.05
    done
}
