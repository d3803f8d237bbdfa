#!/usr/bin/env bash
# make soak (not part of make test): on each backend, the random user with fresh seeds (100,000 actions:
# ten seeds of 10,000) and every window opened and closed 10,000 times with the process's memory printed
# before and after. SOAK_SEEDS (fresh:N or a list such as 17,42), SOAK_ACTIONS (per seed) and
# SOAK_WINDOW_ROUNDS change the amounts; a failing seed is printed and can be given back in SOAK_SEEDS.
# Then the random user from the outside, 100,000 actions per build (tests/outside/soak.sh).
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
    "$@" --gtest_filter="$filter" 2>&1 | tee "$log" | grep -E '^(random user|memory soak|  windows opened)' || true
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "soak: $name FAILED (log: $log)"; status=1; }
}

run "Qt (offscreen)" build/soak/qt.log env QT_QPA_PLATFORM=offscreen build/linux/tests/behaviour_qt
if [ -e build/win32/tests/behaviour_win32.exe ]; then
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
    ./tests/outside/soak.sh "$build" || status=1
done
exit $status
