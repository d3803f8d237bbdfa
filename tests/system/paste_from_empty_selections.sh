#!/usr/bin/env bash
# Pastes into both text boxes of the Linux build (the Help window's and the Readme's) on a virtual X
# display with real X input, while the clipboard and the primary selection hold nothing: owned by no one,
# left by a client that has gone, or owned by a client that answers with nothing. Ctrl+V, Shift+Insert
# and the middle button must paste nothing, and the program must carry on: the text box keeps its text
# (read back from the outside with Ctrl+A, Ctrl+C) and the window's OK still closes it.
# Usage: paste_from_empty_selections.sh PROGRAM SELECTION_OWNER
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
program=$(realpath "$1")
owner=$(realpath "$2")
need_tools Xvfb xdotool
start_work running refusing

own_display "$work"
export DISPLAY=$display

click() {  # window, x, y in the window's client area (pixels at 96 dpi: twips / 15)
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Opens the window holding the box and clicks into the box; sets $box_window and $ok (OK's position).
open_box() {
    case $1 in
        help)
            click "$main" 136 376                                  # main window: Help
            box_window=$(window 'You DO need help\.\.\.')
            ok="48 168"
            click "$box_window" 112 76                             # into Text1
            ;;
        readme)
            click "$main" 224 376                                  # main window: About
            click "$(window 'Zoddle v2\.0')" 224 304               # About: Readme
            box_window=$(window Readme)
            ok="48 184"
            click "$box_window" 228 84                             # into Text1
            ;;
    esac
}

# What the focused text box holds, copied with Ctrl+A, Ctrl+C and read from the clipboard by another client
# once the program has taken it (before, no one owns the clipboard or the refusing client does: every
# earlier owner has gone). The program handles its input in turn, so once the copy is there it has
# handled every key and click before it. Exit status 3 when the program ended before it made the copy.
copied_text() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    "$owner" print-once-owned CLIPBOARD "$running"
}

# A fresh run with the box open and focused, and the clipboard and the selection in the given state.
prepare() {
    start_on_display
    open_box "$1"
    case $2 in
        "left by a gone client") "$owner" gone ;;
        "owned by a client that answers with nothing")
            coproc REFUSING { exec "$owner" refusing; }
            refusing=$REFUSING_PID
            read -r -t "$limit" ready <&"${REFUSING[0]}" || ready=""
            [ "$ready" = ready ] || { fail "$1: the refusing client did not take the selections"; stop refusing; }
            ;;
    esac
}

paste() {  # one way: ctrl+v, shift+Insert or middle-button
    if [ "$1" = middle-button ]; then xdotool click 2; else xdotool key --clearmodifiers "$1"; fi
}

# Whether the program has ended; if so, its exit status is in ended_with.
ended() {
    alive && return 1
    wait "$running" && ended_with=0 || ended_with=$?
    running=""
}

ways=(ctrl+v shift+Insert middle-button)
declare -A title=([help]='You DO need help\.\.\.' [readme]=Readme)
for box in help readme; do
    # What the box holds when nothing was pasted.
    start_on_display
    open_box "$box"
    reference=$(copied_text) || reference=""
    stop running
    [ ${#reference} -gt 100 ] || { fail "$box: the text box's text could not be copied (got '${reference}')"; continue; }

    for selections in "owned by no one" "left by a gone client" "owned by a client that answers with nothing"; do
        row="$box, clipboard and selection $selections"
        # The three ways one after the other, then the copy, which the program makes once it has handled them.
        prepare "$box" "$selections"
        for way in "${ways[@]}"; do paste "$way"; done
        text=$(copied_text) || text=""
        stop refusing
        if ended; then
            fail "$row: the program ended during the pastes (status $ended_with)"
            # Each way alone on a fresh run, to name the ones that end it.
            for way in "${ways[@]}"; do
                prepare "$box" "$selections"
                paste "$way"
                copied_text >/dev/null || true
                stop refusing
                if ended; then fail "$row: $way ends the program (status $ended_with)"; fi
                stop running
            done
            continue
        fi
        [ "$text" = "$reference" ] || fail "$row: the text box's text changed (now ${#text} bytes, was ${#reference})"
        click "$box_window" $ok
        gone "${title[$box]}" || fail "$row: OK did not close the window afterwards"
        alive || fail "$row: the program ended after OK"
        stop running
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "pasting with nothing on the clipboard or selection: nothing pasted, the program carried on (6 cases x 3 ways)"
