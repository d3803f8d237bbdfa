#!/usr/bin/env bash
# Runs a command on a session bus of its own with the accessibility bus and its registry already up, as a
# screen reader user's desktop session has them before any program starts:
#   bus.sh COMMAND [ARGUMENTS...]
# The command's exit status is the script's; the buses go with it.
set -euo pipefail
if [ -z "${ZODDLE_ON_OWN_BUS:-}" ]; then
    ZODDLE_ON_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
unset ZODDLE_ON_OWN_BUS AT_SPI_BUS_ADDRESS
# The accessibility bus puts its socket in the runtime folder: one of its own unless the caller gave one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/zoddle-bus.XXXXXX)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
limit_ms=$(( ${ZODDLE_START_LIMIT:-120} * 1000 ))
# Each call waits for its answer: the session bus starts the accessibility bus to answer the first, and the
# accessibility bus starts its registry to answer the second.
address=$(dbus-send --session --reply-timeout="$limit_ms" --print-reply=literal --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress) || { echo "bus.sh: the accessibility bus did not start" >&2; exit 1; }
address=${address//[[:space:]]/}
dbus-send --bus="$address" --reply-timeout="$limit_ms" --print-reply --dest=org.a11y.atspi.Registry \
    /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping >/dev/null ||
    { echo "bus.sh: the accessibility registry did not start" >&2; exit 1; }
# The launcher holds the accessibility bus; it goes when the command is done, and takes that bus and the
# registry with it (nothing of it may hold the caller's output open afterwards).
launcher=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '{ print $2 }')
status=0
"$@" || status=$?
[ -z "$launcher" ] || { kill "$launcher" 2>/dev/null || true; }
exit "$status"
