#!/usr/bin/env bash
# Runs a command while busy loops keep every core loaded, to show that a test run passes on a busy
# machine:   scripts/beside_busy_loops.sh [-n LOOPS] COMMAND [ARGUMENTS...]
# LOOPS defaults to twice the cores there are. The loops run at the same priority as the command and end
# with it; the command's exit status is the script's.
set -euo pipefail
loops=$(( 2 * $(nproc) ))
if [ "${1:-}" = -n ]; then loops=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [-n LOOPS] COMMAND [ARGUMENTS...]" >&2; exit 2; }
pids=()
cleanup() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq "$loops"); do
    ( trap - EXIT; while :; do :; done ) &
    pids+=($!)
done
echo "beside_busy_loops: $loops busy loops on $(nproc) cores" >&2
status=0
"$@" || status=$?
exit "$status"
