#!/usr/bin/env bash
# The Linux build's look as a user chooses it, read from the screen (the X server's root window) under a
# window manager:
# - started as it is, the main window's surface is the classic button face, RGB 192, 192, 192;
# - with QT_STYLE_OVERRIDE=Fusion (or fusion: Qt's names are not case-sensitive) it is drawn in that style,
#   in other pixels and on another surface;
# - with a name Qt has no style for, or an empty one, it is drawn as started plainly, pixel for pixel;
# - a "-style" argument changes nothing: the program takes no arguments.
# Usage: style_override.sh PROGRAM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
program=$(realpath "$1")
need_tools Xvfb openbox xdotool xwininfo import compare convert
start_work running wm

own_display "$work"
HOME=$work/home start_openbox "$work/openbox.log"
wm=$openbox_pid

# The main window's client area as the screen shows it, into FILE.
capture() {
    local geometry
    geometry=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
    import -window root -crop "$geometry" +repage "$1"
}

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# The commonest colour of a picture, as "R,G,B".
surface() {
    convert "$1" -format %c histogram:info:- | sort -rn | head -n 1 |
        sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Starts the program with the environment and arguments given, waits until the window manager has made
# its main window the active one and the window has looked the same on five captures in a row (the
# activation drawn: the focus mark), and leaves the last capture in FILE.
settled_capture() {
    local file=$1
    shift
    env -i DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 PATH=/usr/bin:/bin "$@" \
        2>>"$work/program.log" &
    running=$!
    main=$(window Zoddle)
    [ -n "$main" ] || { echo "the main window did not come up" >&2; cat "$work/program.log" >&2; exit 1; }
    within "$limit" sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $main ]" ||
        { echo "the main window never became the active one" >&2; exit 1; }
    local steady=0 until=$((SECONDS + limit))
    capture "$file"
    while [ "$steady" -lt 5 ]; do
        [ "$SECONDS" -le "$until" ] || { echo "the main window kept changing" >&2; exit 1; }
        sleep 0.1
        capture "$work/next.png"
        if same "$file" "$work/next.png"; then steady=$((steady + 1)); else steady=0; fi
        mv "$work/next.png" "$file"
    done
}

# Waits until the program's window looks like REFERENCE (a late repaint, on a loaded machine, comes in
# its time); fails when it never does.
looks_like() {
    local reference=$1 until=$((SECONDS + limit))
    while :; do
        capture "$work/now.png"
        same "$work/now.png" "$reference" && return 0
        [ "$SECONDS" -le "$until" ] || return 1
        sleep 0.1
    done
}

finish() {
    stop running
    gone Zoddle || exit 1
}

settled_capture "$work/own.png" "$program"
finish
[ "$(surface "$work/own.png")" = "192,192,192" ] ||
    fail "started plainly: the window's surface is RGB $(surface "$work/own.png"), wanted the button face 192,192,192"

for style in Fusion fusion; do
    settled_capture "$work/$style.png" env QT_STYLE_OVERRIDE="$style" "$program"
    finish
    same "$work/$style.png" "$work/own.png" && fail "QT_STYLE_OVERRIDE=$style: drawn as without it"
    [ "$(surface "$work/$style.png")" = "$(surface "$work/own.png")" ] &&
        fail "QT_STYLE_OVERRIDE=$style: the same surface as without it, RGB $(surface "$work/own.png")"
done

# name | environment | arguments
plain_looks=(
    "a style Qt does not have|QT_STYLE_OVERRIDE=NoSuchStyle|"
    "an empty style name|QT_STYLE_OVERRIDE=|"
    "-style Fusion on the command line||-style Fusion"
    "-style=fusion on the command line||-style=fusion"
)
for row in "${plain_looks[@]}"; do
    IFS='|' read -r name environment arguments <<<"$row"
    read -r -a environment <<<"$environment"
    read -r -a arguments <<<"$arguments"
    settled_capture "$work/case.png" env "${environment[@]}" "$program" "${arguments[@]}"
    if ! looks_like "$work/own.png"; then
        fail "$name: drawn otherwise than started plainly ($(compare -metric AE "$work/case.png" "$work/own.png" null: 2>&1 || true) pixels differ)"
    fi
    finish
done

[ "$failures" -eq 0 ] || exit 1
echo "the program's own look, QT_STYLE_OVERRIDE's styles and no command-line style: all as expected"
