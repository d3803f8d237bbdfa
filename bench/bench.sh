#!/usr/bin/env bash
# Start-up, memory and first-open benchmark (`make bench`). Builds the program and the reference programs
# of bench/ of the build types that ship (Qt: RelWithDebInfo, stripped as the package strips it; Win32:
# MinSizeRel, linked without symbols), starts its own Xvfb, measures each program against its reference in
# the same run, in ABBA order, and prints one "name: value [low, high]" line per figure: the median and its
# bootstrap 95 % interval (for a ratio, the interval of the ratio of the two medians). It never fails on a
# time: the goals are printed beside the figures, not enforced.
#
#   bench/bench.sh            build, then measure
#   BENCH_QT_RUNS=201 BENCH_RUNS=61 bench/bench.sh
#                             more counted start-up runs (default 101 on Qt, 31 under Wine, after 2 warm-ups)
#   BENCH_FIRST_OPEN_RUNS=31 ...    more processes per first-open road (default 15, after 1 warm-up)
#   BENCH_DISPLAY=:5 ...      use that X display instead of a private Xvfb (its window manager counts too)
#   BENCH_ONLY=qt|win32 ...   only the start-ups of one build (and its first openings)
#   BENCH_WIN32_BEFORE=old.exe ...  also measure the Win32 program against another build of it (e.g. the one
#                             before a change), in a run of its own
#   BENCH_ONLY=web ...        only the browser build's figures (bench/web_bench.sh, a few minutes; its
#                             own variables are described there)
#
# Figures: startup_* are milliseconds from starting the process to the first paint of its main window (the
# first damage of the window titled "Zoddle" after its mapping: its first frame has reached the X server),
# startup_*_map_* the same to the mapping alone; rss_* the resident memory of the program's process (kB)
# and anon_* its anonymous part, once it has gone quiet after its first paint, and rss_*_at_paint the
# resident set when the first paint was seen; first_open_ms_FormN the milliseconds from the click that
# first opens window FormN to the end of its first paint.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=$root/build/bench-qt
win32=$root/build/bench-win32
runs=${BENCH_RUNS:-31}          # Wine start-ups: a Wine start takes 5 times as long
qt_runs=${BENCH_QT_RUNS:-101}   # a native start-up is short, and its noise is large beside it
first_open_runs=${BENCH_FIRST_OPEN_RUNS:-15}
warmup=${BENCH_WARMUP:-2}
jobs=${JOBS:-$(nproc)}
logs=$release/bench-logs

# ---- building ----
only=${BENCH_ONLY:-}
if [ "$only" = web ]; then
    exec "$root/bench/web_bench.sh"
fi
cd "$root"
# Folders configured when the benchmark was a project of its own are configured afresh (the Wine prefix
# in them stays).
for folder in "$release" "$win32"; do
    if [ -f "$folder/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "$folder/CMakeCache.txt"; then
        rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
    fi
done
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >/dev/null
# What the package installs is stripped; the reference is stripped the same way.
mkdir -p "$release/stripped"
strip -o "$release/stripped/zoddle" "$release/zoddle"
strip -o "$release/stripped/bare_qt" "$release/bare_qt"
have_win32=no
why_no_win32="no Win32 backend in toolkit/win32 yet"
if [ "$only" = qt ]; then
    why_no_win32="BENCH_ONLY=qt"
elif [ -f "$root/toolkit/win32/win32.cmake" ] && [ -f "$root/cmake/mingw-i686.cmake" ]; then
    why_no_win32="the Win32 build failed (see $logs/build-win32.log)"
    mkdir -p "$logs"
    if cmake --preset bench-win32 >"$logs/build-win32.log" 2>&1 &&
        cmake --build --preset bench-win32 -j "$jobs" >>"$logs/build-win32.log" 2>&1; then
        zoddle_exe=$(find "$win32" -maxdepth 1 -name 'Zoddle 32.exe' | head -1)
        [ -n "$zoddle_exe" ] && [ -f "$win32/bare_win32.exe" ] && [ -f "$win32/bare_win32_themed.exe" ] && [ -f "$win32/wine_hold.exe" ] && have_win32=yes
    fi
fi
mkdir -p "$logs"
rm -f "$logs"/*.txt

# ---- the display ----
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid= hold_pid= wine_hold_pid= wineserver_started= wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$hold_pid" ] && kill "$hold_pid" 2>/dev/null || true
    [ -n "$wine_hold_pid" ] && kill "$wine_hold_pid" 2>/dev/null || true
    if [ -n "$wineserver_started" ]; then WINEPREFIX=$win32/wineprefix wineserver -k 2>/dev/null || true; fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
    export DISPLAY=$BENCH_DISPLAY
else
    # Xvfb picks a free display itself and writes its number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$scratch/display" \
        2>"$logs/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
    [ -s "$scratch/display" ] || { echo "bench: Xvfb did not start (see $logs/xvfb.log)" >&2; exit 1; }
    export DISPLAY=:$(head -1 "$scratch/display")
fi
# One idle client for the whole run, so that the server never resets between two measured programs.
"$release/hold_display" &
hold_pid=$!
export QT_QPA_PLATFORM=xcb

# ---- helpers ----
# value NAME FILE: the value (and its interval) of the "NAME: value" line in FILE.
value() { awk -v name="$1" -F': ' '$1 == name { print $2; exit }' "$2"; }
# median NAME FILE: the median of every "NAME: value" line in FILE, with its bootstrap 95 % interval.
median() { awk -v name="$1" -F': ' '$1 == name { print $2 }' "$2" | "$release/median_interval"; }
missed=()
# road_steps ROAD: the clicks of one road for first_open_x11 (the Qt roads are in first_open.cpp).
road_steps() {
    case $1 in
        options) printf '%s\n' "time Form4 click Form1 Command6" ;;
        about) printf '%s\n' "time Form2 click Form1 Command4" "time Form5 click Form2 Command3" ;;
        help) printf '%s\n' "time Form3 click Form1 Command3" "click Form3 Command1" "click Form1 Command6" \
            "click Form4 Check1" "click Form4 Command1" "click Form1 Command3" "time Form6 dclick Form3 Picture1" ;;
    esac
}
# goal NAME "VALUE [LOW, HIGH]" LIMIT [HIGH_LIMIT]: missed when the value is above LIMIT, or the upper end of
# its interval above HIGH_LIMIT.
goal() {
    awk -v text="$2" -v limit="$3" -v high_limit="${4:-}" 'BEGIN {
        n = split(text, f, /[][, ]+/); v = f[1]; high = n >= 3 ? f[3] : v
        exit !(v == "n/a" || v == "" || v + 0 > limit + 0 || (high_limit != "" && high + 0 > high_limit + 0)) }' &&
        missed+=("$1") || true
}
# report PREFIX FILE LABEL REF: the start-up and memory figures of LABEL against REF from measure_start.
report() {
    local p=$1 f=$2 l=$3 r=$4
    echo "startup_${p}_ms: $(value "${l}_paint_ms" "$f")"
    echo "startup_${p}_ref_ms: $(value "${r}_paint_ms" "$f")"
    echo "startup_${p}_ratio: $(value "${l}_paint_ratio" "$f")"
    echo "startup_${p}_map_ms: $(value "${l}_startup_ms" "$f")"
    echo "startup_${p}_ref_map_ms: $(value "${r}_startup_ms" "$f")"
    echo "startup_${p}_map_ratio: $(value "${l}_startup_ratio" "$f")"
    echo "rss_${p}_kb: $(value "${l}_rss_kb" "$f")"
    echo "rss_${p}_ref_kb: $(value "${r}_rss_kb" "$f")"
    echo "rss_${p}_ratio: $(value "${l}_rss_ratio" "$f")"
    echo "anon_${p}_kb: $(value "${l}_anon_kb" "$f")"
    echo "anon_${p}_ref_kb: $(value "${r}_anon_kb" "$f")"
    echo "anon_${p}_ratio: $(value "${l}_anon_ratio" "$f")"
    echo "rss_${p}_at_paint_kb: $(value "${l}_rss_at_paint_kb" "$f")"
    echo "rss_${p}_ref_at_paint_kb: $(value "${r}_rss_at_paint_kb" "$f")"
    goal "rss_${p}_ratio" "$(value "${l}_rss_ratio" "$f")" 1.00
    goal "anon_${p}_ratio" "$(value "${l}_anon_ratio" "$f")" 1.00
}

echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# ---- Qt: start-up and memory against the bare Qt window and the Xlib floor ----
if [ "$only" != win32 ]; then
    "$release/measure_start" --title Zoddle --runs "$qt_runs" --warmup "$warmup" --gap-ms 50 --verbose \
        --reference bare --samples "$logs/startup_qt_runs.txt" \
        -- zoddle "$release/stripped/zoddle" -- bare "$release/stripped/bare_qt" -- floor "$release/bare_xlib" \
        >"$logs/startup_qt.txt" 2>"$logs/startup_qt.log"
    f=$logs/startup_qt.txt
    report qt "$f" zoddle bare
    echo "startup_floor_ms: $(value floor_paint_ms "$f")"
    echo "rss_floor_kb: $(value floor_rss_kb "$f")"
    goal startup_qt_ratio "$(value zoddle_paint_ratio "$f")" 0.90 1.00
fi

# ---- Win32 under Wine ----
if [ "$have_win32" = yes ]; then
    export WINEPREFIX=$win32/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >"$logs/wineboot.log" 2>&1 || true
        wineserver -w
    fi
    # A fresh Wine session: its first program pays for the session's start (the server's state, the
    # system processes); that cost is reported on its own, and the figures after it are of a warm session.
    wineserver -k 2>/dev/null || true
    wineserver -p
    wineserver_started=yes
    "$release/measure_start" --title Zoddle --runs 1 --warmup 0 -- first wine "$zoddle_exe" \
        >"$logs/wine_first.txt" 2>"$logs/wine_first.log" || true
    # From here on the session stays warm: Wine closes an unused desktop (and ends its explorer) after
    # each program, which a running Windows never does; one idle process keeps it open.
    wine "$win32/wine_hold.exe" >/dev/null 2>&1 &
    wine_hold_pid=$!
    sleep 2
    # The program against the bare window with the same classic controls (the reference), then against
    # the same bare window with the themed controls of common controls 6, and with
    # BENCH_WIN32_BEFORE=FILE.exe against another build of the program (the one before a change): each a
    # run of two commands, as under Wine a longer ABBA run does not balance the places (see the README).
    "$release/measure_start" --title Zoddle --runs "$runs" --warmup "$warmup" --gap-ms 250 --verbose \
        --reference bare --samples "$logs/startup_win32_runs.txt" \
        -- zoddle wine "$zoddle_exe" -- bare wine "$win32/bare_win32.exe" \
        >"$logs/startup_win32.txt" 2>"$logs/startup_win32.log" || true
    f=$logs/startup_win32.txt
    report win32 "$f" zoddle bare
    others=(themed)
    [ -n "${BENCH_WIN32_BEFORE:-}" ] && others+=(before)
    for other in "${others[@]}"; do
        exe=$win32/bare_win32_themed.exe
        [ "$other" = before ] && exe=$BENCH_WIN32_BEFORE
        "$release/measure_start" --title Zoddle --runs "$runs" --warmup "$warmup" --gap-ms 250 --verbose \
            --reference "$other" --samples "$logs/startup_win32_${other}_runs.txt" \
            -- zoddle wine "$zoddle_exe" -- "$other" wine "$exe" \
            >"$logs/startup_win32_$other.txt" 2>"$logs/startup_win32_$other.log" || true
        # The ratio and the difference of the medians, round by round.
        "$root/bench/compare_runs.py" "$logs/startup_win32_${other}_runs.txt" zoddle "$other" paint_ms anon_kb rss_kb \
            >"$logs/startup_win32_${other}_pairs.txt" 2>>"$logs/startup_win32_$other.log" || true
        g=$logs/startup_win32_${other}_pairs.txt
        echo "startup_win32_${other}_ms: $(value "${other}_paint_ms" "$logs/startup_win32_$other.txt") (the program's in the same run: $(value zoddle_paint_ms "$logs/startup_win32_$other.txt"))"
        echo "startup_win32_over_${other}_ratio: $(value "zoddle_over_${other}_paint_ms_ratio" "$g")"
        echo "anon_win32_${other}_kb: $(value "${other}_anon_kb" "$logs/startup_win32_$other.txt")"
        echo "anon_win32_minus_${other}_kb: $(value "zoddle_minus_${other}_anon_kb" "$g")"
        echo "rss_win32_minus_${other}_kb: $(value "zoddle_minus_${other}_rss_kb" "$g")"
    done
    if [ -n "${BENCH_WIN32_BEFORE:-}" ]; then
        # Against the build before the classic controls: at most 0.85 of its time, 1.5 MB less anonymous memory.
        g=$logs/startup_win32_before_pairs.txt
        goal startup_win32_over_before_ratio "$(value zoddle_over_before_paint_ms_ratio "$g")" 0.85
        goal anon_win32_minus_before_kb "$(value zoddle_minus_before_anon_kb "$g")" -1500
    fi
    echo "wine_first_launch_ms: $(value first_first_ms "$logs/wine_first.txt") (one run)"
    goal startup_win32_ratio "$(value zoddle_paint_ratio "$f")" 1.00 1.03

    # First openings from the outside: real clicks through the server, each window's first paint seen as
    # its first damage after mapping. The same roads as the Qt figures below, a fresh process per road.
    # Under a window manager, as on a desktop: without one, Wine drops the first click into a newly shown
    # window that holds an edit box (Help's OK), and the road to the Prize window would stop there.
    if [ -z "${BENCH_DISPLAY:-}" ]; then
        openbox >/dev/null 2>&1 &
        wm_pid=$!
        sleep 1
    fi
    "$release/layout_points" >"$logs/points.txt"
    f=$logs/first_open_win32.txt
    for round in $(seq 0 "$first_open_runs"); do
        for road in options about help; do
            out=$f
            [ "$round" -eq 0 ] && out=/dev/null  # warm-up
            mapfile -t steps < <(road_steps "$road")
            "$release/first_open_x11" "$logs/points.txt" "${steps[@]}" -- wine "$zoddle_exe" \
                >>"$out" 2>>"$logs/first_open_win32.log" || true
        done
    done
    for form in Form2 Form3 Form4 Form5 Form6; do
        echo "first_open_win32_ms_$form: $(median "first_open_ms_$form" "$f")"
    done
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=
    fi
elif [ "$only" != qt ]; then
    for name in startup_win32_ms startup_win32_ref_ms startup_win32_ratio startup_win32_map_ms \
        startup_win32_ref_map_ms startup_win32_map_ratio rss_win32_kb rss_win32_ref_kb rss_win32_ratio \
        anon_win32_kb anon_win32_ref_kb anon_win32_ratio rss_win32_at_paint_kb rss_win32_ref_at_paint_kb \
        startup_win32_themed_ms startup_win32_over_themed_ratio anon_win32_themed_kb anon_win32_minus_themed_kb \
        rss_win32_minus_themed_kb \
        wine_first_launch_ms first_open_win32_ms_Form2 first_open_win32_ms_Form3 first_open_win32_ms_Form4 \
        first_open_win32_ms_Form5 first_open_win32_ms_Form6; do
        echo "$name: n/a ($why_no_win32)"
    done
fi

# ---- Qt: first opening of each window, in a fresh process per road ----
if [ "$only" != win32 ]; then
    f=$logs/first_open.txt
    for round in $(seq 0 "$first_open_runs"); do
        for road in options about help; do
            if [ "$round" -eq 0 ]; then
                "$release/first_open" "$road" >/dev/null 2>>"$logs/first_open.log"  # warm-up
            else
                "$release/first_open" "$road" >>"$f" 2>>"$logs/first_open.log"
            fi
        done
    done
    for form in Form2 Form3 Form4 Form5 Form6; do
        ms=$(median "first_open_ms_$form" "$f")
        echo "first_open_ms_$form: $ms"
        goal "first_open_ms_$form" "$ms" 16
    done
    echo "main_window_paint_ms: $(median main_window_paint_ms "$f")"
fi

echo "runs: $qt_runs Qt and $runs Wine start-ups counted after $warmup warm-ups, in ABBA order against the" \
    "reference; $first_open_runs processes per first-open road; intervals: bootstrap 95 %, 2000 resamples"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "goals_missed: ${missed[*]:-none}"

# ---- the browser build: first paint, first click and bytes against a bare page ----
if [ -z "$only" ]; then
    "$root/bench/web_bench.sh" || echo "web: n/a (bench/web_bench.sh failed)"
fi
