#!/usr/bin/env bash
# The outside random user's part of make soak: SOAK_OUTSIDE_ACTIONS actions (100,000) per build, walked by
# SOAK_OUTSIDE_WALKERS walkers at once (4), each on a display of its own with a fresh seed (the Win32 ones
# each in a copy of the Wine prefix, so that no two share a clipboard). Prints, per build, the actions
# walked, the runs of the program and the mismatches; fails when a walker walked fewer actions than asked.
#   tests/outside/soak.sh qt|win32
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$1
actions=${SOAK_OUTSIDE_ACTIONS:-100000}
walkers=${SOAK_OUTSIDE_WALKERS:-4}
user=build/linux/tests/outside_user
case $build in
    qt) program=build/linux/zoddle name="Qt on X11" ;;
    win32) program="build/win32/Zoddle 32.exe" name="Win32 under Wine" ;;
    *) echo "usage: $0 qt|win32" >&2; exit 2 ;;
esac
[ -x "$user" ] || { echo "soak: no $user (make build)" >&2; exit 1; }
# Captions and check states read from outside every SOAK_OUTSIDE_READ_EVERY steps (10; empty: never).
export OUTSIDE_READ_EVERY=${SOAK_OUTSIDE_READ_EVERY-10}
logs=build/soak/outside-$build
rm -rf "$logs"
mkdir -p "$logs"
if [ "$build" = win32 ]; then
    ./scripts/wine.sh exec cmd.exe /c exit >/dev/null 2>&1 || true  # the prefix, made once
fi
pids=()
for walker in $(seq "$walkers"); do
    share=$(( actions / walkers + (walker <= actions % walkers ? 1 : 0) ))
    seed=$(( (RANDOM << 30 | RANDOM << 15 | RANDOM) % 1000000000 ))
    (
        if [ "$build" = win32 ]; then
            export OUTSIDE_WINEPREFIX=$PWD/$logs/prefix$walker
            cp -a build/win32/wineprefix "$OUTSIDE_WINEPREFIX"
        fi
        export OUTSIDE_HOME=$PWD/$logs/home$walker
        mkdir -p "$OUTSIDE_HOME"
        tests/outside/run.sh "$user" "$build" "$program" --seeds "$seed" --actions "$share" --seconds 0 \
            --go-on 20 --report "$logs" >"$logs/walker$walker.log" 2>&1
        echo $? >"$logs/walker$walker.status"
        rm -rf "$logs/prefix$walker"
    ) &
    pids+=($!)
done
wait "${pids[@]}"
status=0
total=0 runs=0 mismatches=0 lost=0
for walker in $(seq "$walkers"); do
    log=$logs/walker$walker.log
    grep -E '^outside user .*(MISMATCH|FAILED)' "$log" || true
    line=$(grep -E '^outside user .* seeds, .* actions walked' "$log" | tail -n 1)
    [ -n "$line" ] || { echo "soak: outside walker $walker ($name) printed no figures (log: $log)"; status=1; continue; }
    read -r a r m < <(sed -E 's/.* ([0-9]+) actions walked, ([0-9]+) runs of the program, ([0-9]+) mismatches.*/\1 \2 \3/' <<<"$line")
    total=$((total + a)) runs=$((runs + r)) mismatches=$((mismatches + m))
    l=$(sed -nE 's/.* ([0-9]+) copies lost by Wine.*/\1/p' "$log" | tail -n 1)
    lost=$((lost + ${l:-0}))
    [ "$(cat "$logs/walker$walker.status")" = 0 ] || status=1
done
echo "outside random user ($name): $total actions walked of $actions asked, $runs runs of the program, $mismatches mismatches"
[ "$build" = qt ] || echo "outside random user ($name): $lost copies lost by Wine's clipboard after another client let it go, made by a second copy"
[ "$total" -ge "$actions" ] || { echo "outside random user ($name): FAILED: fewer actions walked than asked"; status=1; }
exit $status
