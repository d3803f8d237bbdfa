#!/usr/bin/env bash
# Pastes into the Help window's text box on a virtual X display with real X input while another client
# owns the clipboard and misbehaves (tests/system/selection_owner.cpp, "misbehaving"): it never answers,
# it sends 15 MB at once, or it starts an incremental transfer that never ends. For each, on a fresh run
# with the box's text all selected:
#   - the freeze: from Ctrl+V until the program has handled the next keys, at most freeze_limit seconds,
#     however the owner behaves;
#   - the memory: the program's peak resident memory during the paste, at most growth_limit bytes above
#     what it was before (the owner's text is 15 MB; the box takes 32,767 units);
#   - the text: the owner that never answers pastes nothing (the box keeps its text); the others paste the
#     start of their text, cut to the box's limit (32,767 units, a line break two).
# Usage: paste_from_misbehaving_owners.sh qt PROGRAM SELECTION_OWNER
#        paste_from_misbehaving_owners.sh win32 PROGRAM SELECTION_OWNER WINDOW_READER
# qt: the Linux build; the keys after the paste are Ctrl+A, Ctrl+C, and the freeze is the time until the
# copy is on the clipboard. win32: "Zoddle 32.exe" under Wine in the build's prefix (scripts/wine.sh),
# with openbox, in a Wine session of its own (see paste_under_wine below).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
build=${1:-}
case $build in
    qt) [ $# -eq 3 ] ;;
    win32) [ $# -eq 4 ] ;;
    *) false ;;
esac || { echo "usage: $0 qt PROGRAM SELECTION_OWNER | win32 PROGRAM SELECTION_OWNER WINDOW_READER" >&2; exit 2; }
program=$(realpath "$2")
owner=$(realpath "$3")
need_tools Xvfb xdotool python3
start_work running misbehaving reader_pid

own_display "$work"
export DISPLAY=$display

# A user waits up to about two seconds for a paste before trying again; the program should have handled
# the keys after it by then, the owner's answer or not.
freeze_limit=${FREEZE_LIMIT:-2.0}
growth_limit=$((16 * 1024 * 1024))
# What the program may grow by: the same, but the sanitizers' allocator keeps freed blocks in its
# quarantine and pads every block, which the sanitized build's test allows for (GROWTH_LIMIT_MB).
allowed_growth=$((${GROWTH_LIMIT_MB:-16} * 1024 * 1024))

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
status_field() { awk -v field="$2:" '$1 == field { print $2 * 1024 }' "/proc/$1/status"; }

# The text a paste of kind large or endless must give: the owner's line over and over, cut to 32,767
# units with a line break counted two.
expected_paste() {
    python3 -c '
import sys
line = "Zoddle misbehaving owner: 0123456789 abcdefghijklmnopqrstuvwxyz\n"
room, out = 32767, []
for c in line * 1000:
    units = 2 if c == "\n" else 1
    if units > room: break
    room -= units
    out.append(c)
sys.stdout.write("".join(out))'
}
units() { python3 -c 'import sys; t = sys.stdin.read(); print(len(t.encode("utf-16-le")) // 2 + t.count("\n"))'; }

declare -A settled=([hung]="given up" [large]=read [endless]="given up|grew")

# The Win32 build under Wine. Wine's desktop process (explorer.exe) stands for the X selections on the
# session's clipboard: told of a new X owner, it asks for the owner's targets and offers them there, and a
# program's GetClipboardData has it ask the owner for the text. So for each owner the paste comes once
# that process has put the owner's offer on the clipboard (its sequence number changed, text offered, no
# window holding it open), or for the owner that never answers once it has been asked. After Ctrl+V come Ctrl+End, Backspace and "#" at once; they have taken effect
# when the box, read from another process of the session (WINDOW_READER, WM_GETTEXT), ends with "#".
#   - the freeze: the time the program's thread spent waiting (neither running nor ready to run, read
#     from /proc/PID/task/PID/schedstat) from the keys until the "#" is read back: what the program waited
#     for, not how long a loaded machine took to run it; at most freeze_limit seconds;
#   - the memory: the program's peak resident memory during the paste, at most growth_limit above what it
#     was before; for the owner that sends 15 MB at once, plus 2 bytes for each byte sent: Wine, as Windows
#     does, hands a reader of the clipboard the whole text (UTF-16), whatever it does with it;
#   - the text: nothing pasted for the owner that never answers and for the transfer that never ends (the
#     box keeps its text), the owner's text cut to 32,767 units for the one that sends 15 MB;
#   - afterwards, once the owner has settled: the program ends the thread that read the clipboard, and a
#     copy (Ctrl+A, Ctrl+C) puts the box's text on the X clipboard again.
# The endless transfer stops once Wine's desktop process has grown by 64 MB: that process keeps all an
# incremental transfer sends until it ends (Wine's own reading, not the program's), and its growth is
# printed, not checked.
paste_under_wine() {
    local reader=$1 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    reader=$(realpath "$reader")
    # Wine does not end a program with windows on SIGTERM.
    stop_program() { [ -z "$running" ] || { kill -KILL "$running" 2>/dev/null || true; wait "$running" 2>/dev/null || true; running=""; }; }
    wm="" server=""
    # Everything ends in this order: the program, the owner, the Wine session (the reader with it), the
    # window manager, then what start_work stops.
    finish_wine() {
        stop_program
        stop misbehaving
        [ -z "$server" ] || { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
        stop wm
        finish_work
    }
    trap finish_wine EXIT
    start_openbox "$work/openbox.log" || exit 1
    wm=$openbox_pid
    export WINEPREFIX=${ZODDLE_WINE_PREFIX:-$root/build/win32/wineprefix} WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=" FONTCONFIG_FILE="$root/build/win32/fontconfig/fonts.conf"
    # The prefix is made and set up by wine.sh; a session of our own: a session of the prefix that is
    # already running belongs to another display, and its desktop process would read another clipboard.
    "$root/scripts/wine.sh" exec cmd.exe /c exit >/dev/null 2>&1 || true
    wineserver -p 2>/dev/null || { echo "a Wine session of $WINEPREFIX is running already" >&2; exit 1; }
    server=1
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true

    # The session's desktop process: the explorer.exe serving this prefix.
    local desktop="" candidate
    for candidate in $(pgrep -u "$(id -u)" -f 'explorer\.exe'); do
        if { tr '\0' '\n' <"/proc/$candidate/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            desktop=$candidate
        fi
    done
    [ -n "$desktop" ] || { echo "no desktop process in the Wine session of $WINEPREFIX" >&2; exit 1; }

    mkfifo "$work/ask" "$work/answers"
    wine "$reader" <"$work/ask" >"$work/answers" 2>>"$work/reader.log" &
    reader_pid=$!
    exec {ask}>"$work/ask" {answers}<"$work/answers"
    # One question to the reader, its answer's first line (with no carriage return).
    asked() { local line; echo "$1" >&"$ask"; read -r -t "$limit" line <&"$answers" || return 1; echo "${line%$'\r'}"; }
    desktop_now() {
        local line
        echo >&"$ask"
        while read -r -t "$limit" line <&"$answers"; do
            line=${line%$'\r'}
            [ "$line" = end ] && return 0
            echo "$line"
        done
        return 1
    }
    # The middle of a control (class, its text or "*") of the window with that title, on the screen.
    middle() {
        desktop_now | awk -F'\t' -v title="$1" -v class="$2" -v text="$3" '
            $1 == "window" { inside = ($2 == title) }
            inside && !found && $1 == "control" && $2 == class && (text == "*" || $10 == text) {
                print int($3 + $5 / 2), int($4 + $6 / 2); found = 1 }'
    }
    click_on() { local at; at=$(middle "$@"); [ -n "$at" ] || { fail "no $2 '$3' in '$1'"; return 1; }; xdotool mousemove ${at} click 1; }
    # What the Help window's box holds, decoded (line breaks as the box keeps them, CR LF).
    box_text() {
        asked "box You DO need help..." | python3 -c '
import sys
fields = sys.stdin.read().rstrip("\n").split("\t", 2)
if len(fields) < 3: sys.exit(1)
out, i, t = [], 0, fields[2]
while i < len(t):
    if t[i] == "\\" and i + 1 < len(t):
        out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}[t[i + 1]]); i += 2
    else:
        out.append(t[i]); i += 1
sys.stdout.write("".join(out))'
    }
    box_units() { python3 -c 'import sys; print(len(sys.stdin.read().encode("utf-16-le")) // 2)'; }  # CR LF is two
    clipboard_state() { asked clipboard | cut -f2-; }  # sequence, text offered, held open by a window
    # The program's own threads (Wine's named ones aside): the main thread and any the program started.
    own_threads() { grep -l -vx 'wine_.*' /proc/"$running"/task/*/comm 2>/dev/null | wc -l; }
    schedstat() { echo "$(date +%s%N) $(cat "/proc/$running/task/$running/schedstat")"; }
    # Wine does not end a program with windows on SIGTERM.

    start_program() {
        wine "$program" </dev/null >>"$work/program.log" 2>&1 &
        running=$!
        timeout "$limit" xdotool search --sync --onlyvisible --name '^Zoddle$' >/dev/null ||
            { echo "the main window did not come up" >&2; cat "$work/program.log" >&2; exit 1; }
        click_on Zoddle Button Help || exit 1
        timeout "$limit" xdotool search --sync --onlyvisible --name '^You DO need help\.\.\.$' >/dev/null ||
            { echo "the Help window did not come up" >&2; exit 1; }
        click_on "You DO need help..." Edit "*" || exit 1
        xdotool key --clearmodifiers ctrl+a
    }
    # The box after Ctrl+End, Backspace (one character or one line break) and "#".
    edited() { python3 -c '
import sys
t = sys.argv[1]
t = t[:-2] if t.endswith("\r\n") else t[:-1]
sys.stdout.write(t + "#")' "$1"; }

    local reference expected kind
    expected=$(python3 -c 'import sys; t = sys.argv[1].replace("\n", "\r\n"); sys.stdout.write(t)' "$(expected_paste)")

    for kind in hung large endless; do
        start_program
        reference=$(box_text) || reference=""
        [ ${#reference} -gt 100 ] || { fail "the text box's text could not be read (got '${reference}')"; exit 1; }
        local threads before before_desktop sequence
        threads=$(own_threads)
        before=$(status_field "$running" VmRSS)
        before_desktop=$(status_field "$desktop" VmRSS)
        echo 5 >"/proc/$running/clear_refs"
        echo 5 >"/proc/$desktop/clear_refs"
        sequence=$(clipboard_state | cut -f1)
        "$owner" misbehaving "$kind" "$desktop" $((64 * 1024 * 1024)) >"$work/owner.$kind" 2>&1 &
        misbehaving=$!
        # The owner has the clipboard, and Wine has taken its offer (or asked the one that never answers).
        local until=$((SECONDS + limit)) state
        while :; do
            if [ "$kind" = hung ]; then
                grep -qx asked "$work/owner.$kind" && break
            else
                state=$(clipboard_state)
                [[ "$state" =~ ^([0-9]+)$'\t'1$'\t'0$ ]] && [ "${BASH_REMATCH[1]}" != "$sequence" ] && break
            fi
            [ "$SECONDS" -le "$until" ] || break
            sleep 0.05
        done
        if [ "$SECONDS" -gt "$until" ]; then
            fail "$kind: Wine did not take the owner's offer ($(tr '\n' ' ' <"$work/owner.$kind"))"
            stop misbehaving; stop_program; continue
        fi

        local start end text freeze
        start=($(schedstat))
        xdotool key --clearmodifiers ctrl+v ctrl+End BackSpace numbersign
        until=$((SECONDS + limit))
        local answer
        until answer=$(asked "box You DO need help...") && [ "${answer: -1}" = "#" ]; do
            [ "$SECONDS" -le "$until" ] || break
        done
        end=($(schedstat))
        text=$(box_text) || text=
        # Waiting: the time passed less the time on a processor and the time ready for one.
        freeze=$(python3 -c 'import sys; s, e = [list(map(int, a.split())) for a in sys.argv[1:]]
print(f"{((e[0] - s[0]) - (e[1] - s[1]) - (e[2] - s[2])) / 1e9:.2f}")' "${start[*]}" "${end[*]}")

        # The owner says when Wine has taken what it will take, or given up.
        until=$((SECONDS + limit))
        until grep -qE "^(${settled[$kind]})" "$work/owner.$kind" || [ "$kind" = hung ]; do
            [ "$SECONDS" -le "$until" ] || break
            sleep 0.05
        done
        local said peak peak_desktop growth allowed left
        said=$(grep -vx 'ready\|asked' "$work/owner.$kind" | head -n 1) || said=""
        [ "$kind" = hung ] && said="asked $(grep -cx asked "$work/owner.$kind") times"
        # Then the thread that read the clipboard ends.
        until=$((SECONDS + limit))
        while left=$(own_threads) && [ "$left" -gt "$threads" ] && [ "$SECONDS" -le "$until" ]; do sleep 0.05; done
        if ! alive; then fail "$kind: the program ended during the paste"; stop misbehaving; running=""; continue; fi
        peak=$(status_field "$running" VmHWM)
        peak_desktop=$(status_field "$desktop" VmHWM)
        growth=$((peak > before ? peak - before : 0))
        allowed=$allowed_growth
        [ "$kind" = large ] && allowed=$((allowed + 2 * 15 * 1024 * 1024))
        echo "$build, owner $kind: waited ${freeze} s, peak memory +$((growth / 1024)) kB, Wine's desktop process" \
             "+$(((peak_desktop - before_desktop) / 1024)) kB, owner: $said, box: $(printf %s "$text" | box_units) units"

        python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)" "$freeze" "$freeze_limit" ||
            fail "$kind: the program waited ${freeze} s for the paste (at most ${freeze_limit} s)"
        [ "$growth" -le "$allowed" ] || fail "$kind: the program grew by $((growth / 1024)) kB during the paste (at most $((allowed / 1024)) kB)"
        [ "$kind" = hung ] || [[ "$said" =~ ^(${settled[$kind]}) ]] || fail "$kind: the paste did not end: the owner said '$said'"
        [ "$(printf %s "$text" | box_units)" -le 32767 ] || fail "$kind: the text box holds more than 32767 units"
        if [ "$kind" = large ]; then
            [ "$text" = "$(edited "$expected")" ] ||
                fail "$kind: the text box holds $(printf %s "$text" | box_units) units, not the owner's text cut to 32767 units and then edited"
        else
            [ "$text" = "$(edited "$reference")" ] ||
                fail "$kind: the text box's text is not its own edited (now ${#text} characters: '${text:0:60}...')"
        fi
        [ "$left" -le "$threads" ] || fail "$kind: the thread that read the clipboard is still there once the owner has settled"
        # The clipboard is the program's again: a copy reaches the X clipboard (Wine's desktop process
        # takes it there once the program has put it on Wine's).
        local copied
        xdotool key --clearmodifiers ctrl+a ctrl+c
        copied=$("$owner" print-once-owned CLIPBOARD "$running" | python3 -c 'import sys; sys.stdout.write(sys.stdin.read().replace("\n", "\r\n"))') || copied=""
        [ "$copied" = "$text" ] ||
            fail "$kind: after the paste a copy of the box did not reach the clipboard (got ${#copied} characters)"
        stop misbehaving
        stop_program
    done
    [ "$failures" -eq 0 ] || exit 1
    echo "pasting from misbehaving owners under Wine: each paste ended within ${freeze_limit} s of waiting and the box holds at most 32767 units"
    exit 0
}
[ "$build" = win32 ] && paste_under_wine "$4"

start() {
    start_on_display
    pid=$running
}

# The Help window open, its text box focused and all its text selected.
open_help() {
    click "$main" 136 376
    help=$(window 'You DO need help\.\.\.')
    click "$help" 112 76
    xdotool key --clearmodifiers ctrl+a
}

# What the box holds, copied with Ctrl+A, Ctrl+C and read once the program has put it on the clipboard
# (the misbehaving owner is passed over: it bears the refusing owner's name).
copied_text() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    "$owner" print-once-owned CLIPBOARD "$running"
}

start
open_help
reference=$(copied_text) || reference=""
stop running
[ ${#reference} -gt 100 ] || { fail "the text box's text could not be copied (got '${reference}')"; exit 1; }
expected=$(expected_paste)

for kind in hung large endless; do
    start
    open_help
    before=$(status_field "$pid" VmRSS)
    echo 5 >"/proc/$pid/clear_refs"  # the peak resident memory starts again from here
    coproc MISBEHAVING { exec "$owner" misbehaving "$kind" "$pid" "$growth_limit"; }
    misbehaving=$MISBEHAVING_PID
    read -r -t "$limit" ready <&"${MISBEHAVING[0]}" || ready=""
    [ "$ready" = ready ] || { fail "$kind: the misbehaving owner did not take the clipboard"; stop misbehaving; stop running; continue; }

    started=$(date +%s.%N)
    xdotool key --clearmodifiers ctrl+v
    copied_text >/dev/null || true
    freeze=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$started" "$(date +%s.%N)")

    # The owner says when the program has taken what it will take, or given up.
    said=""
    until [[ "$said" =~ ^(${settled[$kind]}) ]]; do
        read -r -t "$limit" said <&"${MISBEHAVING[0]}" || { said="(nothing within ${limit}s)"; break; }
    done
    if ! alive; then fail "$kind: the program ended during the paste"; stop misbehaving; running=""; continue; fi
    text=$(copied_text) || text=""
    peak=$(status_field "$pid" VmHWM)
    stop misbehaving
    growth=$((peak > before ? peak - before : 0))
    echo "$build, owner $kind: freeze ${freeze} s, peak memory +$((growth / 1024)) kB, owner: $said, box: $(printf %s "$text" | units) units"

    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)" "$freeze" "$freeze_limit" ||
        fail "$kind: the program stopped ${freeze} s for the paste (at most ${freeze_limit} s)"
    [ "$growth" -le "$allowed_growth" ] || fail "$kind: the program grew by $((growth / 1024)) kB during the paste"
    [[ "$said" =~ ^(${settled[$kind]}) ]] || fail "$kind: the paste did not end: the owner said '$said'"
    if [ "$kind" = hung ]; then
        [ "$text" = "$reference" ] || fail "$kind: the text box's text changed (now ${#text} bytes, was ${#reference})"
    elif [ "$text" != "$expected" ]; then
        fail "$kind: the text box holds $(printf %s "$text" | units) units, not the owner's text cut to 32767 units"
    fi
    stop running
done
[ "$failures" -eq 0 ] || exit 1
echo "pasting from misbehaving owners: each paste ended within ${freeze_limit} s and the box holds at most 32767 units"
