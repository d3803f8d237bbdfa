#!/usr/bin/env bash
# make soak (not part of make test): on each backend, the random user with fresh seeds (100,000 actions:
# ten seeds of 10,000) and every window opened and closed 10,000 times with the process's memory printed
# before and after. SOAK_SEEDS (fresh:N or a list such as 17,42), SOAK_ACTIONS (per seed) and
# SOAK_WINDOW_ROUNDS change the amounts; a failing seed is printed and can be given back in SOAK_SEEDS.
# Then the random user from the outside, 100,000 actions per build (tests/outside/soak.sh).
# SOAK_WIN32_PARALLEL=N walks the Win32 seeds in N processes at once, each under Wine in a copy of the
# prefix and on a display of its own, the window soak in one more (1 unless set: everything in one run).
set -uo pipefail
cd "$(dirname "$0")/../.."
export ZODDLE_RANDOM_USER_SEEDS=${SOAK_SEEDS:-fresh:10}
export ZODDLE_RANDOM_USER_ACTIONS=${SOAK_ACTIONS:-10000}
export ZODDLE_SOAK_WINDOW_ROUNDS=${SOAK_WINDOW_ROUNDS:-10000}
filter='RandomUser.*:Soak.*'
mkdir -p build/soak
status=0

run() {  # name, log, command...
    local name=$1 log=$2
    shift 2
    echo "soak: $name"
    local began=$SECONDS
    "$@" --gtest_filter="$filter" 2>&1 | tee "$log" | grep -E '^(random user|memory soak|  windows opened)' || true
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "soak: $name FAILED (log: $log)"; status=1; }
    echo "soak: $name: $((SECONDS - began)) s"
}

# The Win32 random user's seeds shared out among SOAK_WIN32_PARALLEL processes, the window soak in one
# more; the figures of every process are added up.
win32_parallel() {
    local parallel=$1 seeds=() pids=() part
    if [[ $ZODDLE_RANDOM_USER_SEEDS == fresh* ]]; then
        local count=${ZODDLE_RANDOM_USER_SEEDS#fresh}
        count=${count#:}
        for _ in $(seq "${count:-1}"); do seeds+=($(( (RANDOM << 30 | RANDOM << 15 | RANDOM) % 1000000000 ))); done
    else
        IFS=, read -r -a seeds <<<"$ZODDLE_RANDOM_USER_SEEDS"
    fi
    local dir=build/soak/win32-parallel began=$SECONDS
    rm -rf "$dir"
    mkdir -p "$dir"
    ./scripts/wine.sh exec cmd.exe /c exit >/dev/null 2>&1 || true  # the prefix, made once
    echo "soak: Win32 (Wine), ${#seeds[@]} seeds in $parallel processes and the window soak in one more"
    for part in $(seq 0 "$parallel"); do
        local mine=() filter=RandomUser.* i
        if [ "$part" -eq 0 ]; then filter=Soak.*; else
            for ((i = part - 1; i < ${#seeds[@]}; i += parallel)); do mine+=("${seeds[i]}"); done
            [ ${#mine[@]} -gt 0 ] || continue
        fi
        (
            prefix=$PWD/$dir/prefix$part
            cp -a build/win32/wineprefix "$prefix"
            unset DISPLAY
            ZODDLE_WINE_PREFIX=$prefix ZODDLE_RANDOM_USER_SEEDS=$(IFS=,; echo "${mine[*]:-0}") \
            ZODDLE_RANDOM_USER_SECONDS=${SOAK_WIN32_SECONDS:-7200} \
            ZODDLE_SOAK_WINDOW_ROUNDS=${SOAK_WIN32_WINDOW_ROUNDS:-$ZODDLE_SOAK_WINDOW_ROUNDS} \
                ./scripts/wine.sh exec build/win32/tests/behaviour_win32.exe --gtest_filter="$filter" \
                >"$dir/part$part.log" 2>&1
            echo $? >"$dir/part$part.status"
            rm -rf "$prefix"
        ) &
        pids+=($!)
    done
    wait "${pids[@]}"
    cat "$dir"/part*.log >build/soak/win32.log
    grep -hE '^(random user: seed|memory soak|  windows opened)' "$dir"/part*.log || true
    local line a r m t total=0 runs=0 mismatches=0 longest=0
    for log in "$dir"/part*.log; do
        [ "$(cat "${log%.log}.status")" = 0 ] || { echo "soak: Win32 (Wine) FAILED (log: $log)"; status=1; }
        line=$(grep -E '^random user: [0-9]+ seeds, ' "$log" | tail -n 1) || continue
        read -r a r m t < <(sed -E 's/.* ([0-9]+) actions, ([0-9]+) runs of the program, ([0-9]+) mismatches, ([0-9.]+) s.*/\1 \2 \3 \4/' <<<"$line")
        total=$((total + a)) runs=$((runs + r)) mismatches=$((mismatches + m))
        longest=$(awk -v a="$longest" -v b="$t" 'BEGIN { print (b > a ? b : a) }')
    done
    echo "random user (Win32, $parallel processes): ${#seeds[@]} seeds, $total actions, $runs runs of the program, $mismatches mismatches, ${longest} s for the longest process"
    echo "soak: Win32 (Wine): $((SECONDS - began)) s"
}

run "Qt (offscreen)" build/soak/qt.log env QT_QPA_PLATFORM=offscreen build/linux/tests/behaviour_qt
if [ -e build/win32/tests/behaviour_win32.exe ] && [ "${SOAK_WIN32_PARALLEL:-1}" -gt 1 ]; then
    win32_parallel "$SOAK_WIN32_PARALLEL"
elif [ -e build/win32/tests/behaviour_win32.exe ]; then
    # Under Wine an action costs some 30 ms, so the same amounts take about two hours; the random user
    # stops after SOAK_WIN32_SECONDS (two hours) and the window soak runs SOAK_WIN32_WINDOW_ROUNDS rounds.
    ZODDLE_RANDOM_USER_SECONDS=${SOAK_WIN32_SECONDS:-7200} \
    ZODDLE_SOAK_WINDOW_ROUNDS=${SOAK_WIN32_WINDOW_ROUNDS:-$ZODDLE_SOAK_WINDOW_ROUNDS} \
        run "Win32 (Wine)" build/soak/win32.log ./scripts/wine.sh exec build/win32/tests/behaviour_win32.exe
else
    echo "soak: no build/win32/tests/behaviour_win32.exe, so no Win32 soak"
    status=1
fi
for build in qt win32; do
    echo "soak: outside random user, $build"
    began=$SECONDS
    ./tests/outside/soak.sh "$build" || status=1
    echo "soak: outside random user, $build: $((SECONDS - began)) s"
done
exit $status
