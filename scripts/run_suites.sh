#!/usr/bin/env bash
# Runs test suites one after the other, each to its end whatever the others did, and ends with one summary:
# each suite, passed or failed, and its time. Exits 1 when any suite failed.
#
#   scripts/run_suites.sh SUITE...    linux | win32 | web | fuzz | asan | look
#
# Each suite builds what it needs first (a failed build fails that suite only); `make test` runs linux,
# win32, web and fuzz, then look. The whole output of a suite is also kept in build/suites/SUITE.log.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
make=(make --no-print-directory "JOBS=$jobs")

# The random user from the outside walks a fixed number of actions for each seed, whatever the machine's
# speed: what it checks does not depend on how busy the machine is.
outside_seeds=1,2,3,4,5
outside_actions_win32=${OUTSIDE_ACTIONS_WIN32:-90}

suite_linux() {
    "${make[@]}" build && ctest --preset linux -j "$jobs" --output-on-failure
}

suite_win32() {
    "${make[@]}" build build-win32 || return 1
    local status=0
    ./scripts/wine.sh ctest --preset win32 -j 1 --output-on-failure || status=1
    # The random user from the outside against the Win32 build (a Linux program: it comes with the Linux
    # build), the captions and check states read from outside on every step; then its fixed roads.
    OUTSIDE_READ_EVERY=1 ./tests/outside/run.sh build/linux/tests/outside_user win32 "build/win32/Zoddle 32.exe" \
        --seeds "$outside_seeds" --actions "$outside_actions_win32" --report build/win32/tests || status=1
    ./tests/outside/roads.sh build/linux/tests/outside_user win32 "build/win32/Zoddle 32.exe" || status=1
    ./tests/system/window_stacking.sh build/linux/tests/window_stacking win32 "build/win32/Zoddle 32.exe" || status=1
    # Pastes while an X client of the Linux build owns the clipboard and misbehaves.
    ./tests/system/paste_from_misbehaving_owners_win32.sh "build/win32/Zoddle 32.exe" build/linux/tests/selection_owner \
        build/win32/tests/window_reader.exe || status=1
    return "$status"
}

suite_web() {
    "${make[@]}" web || return 1
    cmake --preset web-test >/dev/null && cmake --build --preset web-test -j "$jobs" &&
        ctest --preset web-test -j "$jobs" --output-on-failure
}

suite_fuzz() {
    # A fixed number of inputs for each target (about 8 s of an idle machine).
    "${make[@]}" deps-linux && JOBS=$jobs ./tests/fuzz/run.sh --runs 250000
}

suite_asan() {
    "${make[@]}" deps-linux || return 1
    cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs" &&
        ctest --preset asan -j "$jobs" --output-on-failure
}

# The three builds side by side: each window's client area captured from the screen on each build (the Qt
# build on a display with a window manager, the Win32 build under Wine, the page in Chromium), then
# compared pixel by pixel for every pair of builds. The likeness per window and pair is printed; the
# captures, the pictures side by side and the differences are in build/side-by-side.
suite_look() {
    "${make[@]}" build build-win32 web || return 1
    cmake --preset web-test >/dev/null && cmake --build --preset web-test -j "$jobs" || return 1
    local out=$root/build/side-by-side
    rm -rf "$out"
    mkdir -p "$out/captures"
    ZODDLE_LOOK_CAPTURES=$out/captures/qt tests/qt/on_desktop.sh build/linux/tests/behaviour_qt \
        --gtest_filter='LookCaptures.*' || return 1
    ZODDLE_LOOK_CAPTURES=$out/captures/win32 ./scripts/wine.sh exec build/win32/tests/behaviour_win32.exe \
        --gtest_filter='LookCaptures.*' || return 1
    ZODDLE_LOOK_CAPTURES=$out/captures/web build/web-test/tests/behaviour_web --gtest_filter='LookCaptures.*' || return 1
    build/linux/tests/look_likeness_test "$out/captures" "$out"
}

[ $# -ge 1 ] || { echo "usage: $0 linux|win32|web|fuzz|asan|look..." >&2; exit 2; }
for suite in "$@"; do
    declare -F "suite_$suite" >/dev/null || { echo "run_suites: no suite '$suite' (linux, win32, web, fuzz, asan, look)" >&2; exit 2; }
done

mkdir -p build/suites
names=() results=() times=()
passed=0 failed=0
for suite in "$@"; do
    echo "==== suite $suite ($(date +%T), load average $(cut -d' ' -f1-3 /proc/loadavg))"
    began=$SECONDS
    # The suite's output goes to the terminal as it comes and to its log.
    "suite_$suite" 2>&1 | tee "build/suites/$suite.log"
    if [ "${PIPESTATUS[0]}" -eq 0 ]; then
        result=passed
        passed=$((passed + 1))
    else
        result=FAILED
        failed=$((failed + 1))
    fi
    took=$((SECONDS - began))
    names+=("$suite") results+=("$result") times+=("$(printf '%dm%02ds' $((took / 60)) $((took % 60)))")
    echo "==== suite $suite: $result after ${times[-1]}"
done

echo
echo "==== summary (load average $(cut -d' ' -f1-3 /proc/loadavg))"
for i in "${!names[@]}"; do
    printf '  %-6s %-7s %s%s\n' "${names[$i]}" "${results[$i]}" "${times[$i]}" \
        "$([ "${results[$i]}" = passed ] || echo "   (build/suites/${names[$i]}.log)")"
done
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
