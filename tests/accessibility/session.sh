#!/usr/bin/env bash
# Runs a command the way a screen-reader user's desktop runs the program: on a display server of its own
# (x11: Xvfb with openbox; wayland: a headless weston), under a private session bus with the
# accessibility bus and its registry. Usage: session.sh x11|wayland OUTDIR command...
# The display and the buses go away with the command; the command's exit status is the script's.
set -euo pipefail
platform=$1 out=$2
shift 2
mkdir -p "$out"
runtime=$(mktemp -d /tmp/zoddle-a11y.XXXXXX)
chmod 700 "$runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime HOME=$runtime
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

case $platform in
    x11)
        . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_display.sh"
        start_xvfb 1280x1024 "$out/xvfb.log" || exit 1
        pids+=("$xvfb_pid")
        export QT_QPA_PLATFORM=xcb
        start_openbox "$out/openbox.log" || exit 1
        pids+=("$openbox_pid")
        ;;
    wayland)
        socket=zoddle-$$
        # --debug lets weston-screenshooter take pictures of the output.
        weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 --width=1280 --height=1024 \
               --debug >"$out/weston.log" 2>&1 &
        pids+=($!)
        # weston says nothing when it is ready; its socket is there once it listens.
        for _ in $(seq $(( ${ZODDLE_START_LIMIT:-120} * 20 ))); do
            [ -S "$runtime/$socket" ] && break
            kill -0 "${pids[-1]}" 2>/dev/null || break
            sleep 0.05
        done
        [ -S "$runtime/$socket" ] || { echo "weston did not start" >&2; cat "$out/weston.log" >&2; exit 1; }
        export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
        ;;
    *) echo "usage: $0 x11|wayland OUTDIR command..." >&2; exit 2 ;;
esac

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus and its registry are up before the command starts.
status=0
"$(dirname "${BASH_SOURCE[0]}")/bus.sh" "$@" || status=$?
exit $status
