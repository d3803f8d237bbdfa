#!/usr/bin/env bash
# Pastes into the Help window's text box of the Win32 build under Wine, on a virtual X display with
# openbox and in a Wine session of its own (the build's prefix, scripts/wine.sh), with real X input while
# an X client owns the clipboard and misbehaves (tests/system/selection_owner.cpp, "misbehaving"): it
# never answers, it sends 15 MB at once, or it starts an incremental transfer that never ends. The Linux
# build's check is paste_from_misbehaving_owners.sh; this is the same for "Zoddle 32.exe".
#
# Wine's desktop process (explorer.exe) stands for the X selections on the session's clipboard: told of a
# new X owner, it asks for the owner's targets and offers them there, and a program's GetClipboardData
# has it ask the owner for the text. So for each owner, on a fresh run with the box's text all selected,
# the paste comes once that process has put the owner's offer on the clipboard (its sequence number
# changed, text offered, no window holding it open), or for the owner that never answers once it has been
# asked. Ctrl+V is pressed three times, as a user who sees nothing come presses again, and Ctrl+End,
# Backspace and "#" follow at once; they have taken effect when the box, read from another process of the
# session (WINDOW_READER, WM_GETTEXT), ends with "#".
#   - the freeze: the time the program's thread spent waiting (neither running nor ready to run, read
#     from /proc/PID/task/PID/schedstat) from the keys until the "#" is read back: what the program waited
#     for, not how long a loaded machine took to run it; at most freeze_limit seconds for the three
#     presses; and then at most one thread of the program still reading the clipboard;
#   - the memory: the program's peak resident memory during the paste, at most growth_limit above what it
#     was before; for the owner that sends 15 MB at once, plus 2 bytes for each byte sent: Wine, as Windows
#     does, hands a reader of the clipboard the whole text (UTF-16), whatever it does with it;
#   - the text: nothing pasted for the owner that never answers and for the transfer that never ends (the
#     box keeps its text), the owner's text cut to 32,767 units for the one that sends 15 MB; never more
#     than 32,767 units (a line break two);
#   - afterwards, once the owner has settled: the program ends the thread that read the clipboard, and a
#     copy (Ctrl+A, Ctrl+C) puts the box's text on the X clipboard again.
# The endless transfer stops once Wine's desktop process has grown by 64 MB: that process keeps all an
# incremental transfer sends until it ends (Wine's own reading, not the program's), and its growth is
# printed, not checked.
# Usage: paste_from_misbehaving_owners_win32.sh PROGRAM SELECTION_OWNER WINDOW_READER
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/check_start.sh"
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM SELECTION_OWNER WINDOW_READER" >&2; exit 2; }
program=$(realpath "$1")
owner=$(realpath "$2")
reader=$(realpath "$3")
need_tools Xvfb xdotool python3 wine wineserver openbox
start_work running misbehaving reader_pid

own_display "$work"
export DISPLAY=$display

# A user waits up to about two seconds for a paste before trying again; the program should have handled
# the keys after it by then, the owner's answer or not.
freeze_limit=${FREEZE_LIMIT:-2.0}
growth_limit=$((16 * 1024 * 1024))
status_field() { awk -v field="$2:" '$1 == field { print $2 * 1024 }' "/proc/$1/status"; }

# The text a paste of kind large must give: the owner's line over and over, cut to 32,767 units with a
# line break counted two, as the box keeps it (CR LF).
expected=$(python3 -c '
import sys
line = "Zoddle misbehaving owner: 0123456789 abcdefghijklmnopqrstuvwxyz\r\n"
room, out, i = 32767, [], 0
text = line * 1000
while i < len(text):
    piece = text[i:i + 2] if text[i] == "\r" else text[i]
    if len(piece) > room: break
    room -= len(piece)
    out.append(piece)
    i += len(piece)
sys.stdout.write("".join(out))')
declare -A settled=([hung]="given up" [large]=read [endless]="given up|grew")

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
desktop=""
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


for kind in hung large endless; do
    start_program
    reference=$(box_text) || reference=""
    [ ${#reference} -gt 100 ] || { fail "the text box's text could not be read (got '${reference}')"; exit 1; }
    threads=$(own_threads)
    before=$(status_field "$running" VmRSS)
    before_desktop=$(status_field "$desktop" VmRSS)
    echo 5 >"/proc/$running/clear_refs"
    echo 5 >"/proc/$desktop/clear_refs"
    sequence=$(clipboard_state | cut -f1)
    "$owner" misbehaving "$kind" "$desktop" $((64 * 1024 * 1024)) >"$work/owner.$kind" 2>&1 &
    misbehaving=$!
    # The owner has the clipboard, and Wine has taken its offer (or asked the one that never answers).
    until=$((SECONDS + limit))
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

    start=($(schedstat))
    xdotool key --clearmodifiers ctrl+v ctrl+v ctrl+v ctrl+End BackSpace numbersign
    until=$((SECONDS + limit))
    until answer=$(asked "box You DO need help...") && [ "${answer: -1}" = "#" ]; do
        [ "$SECONDS" -le "$until" ] || break
    done
    end=($(schedstat))
    reading=$(($(own_threads) - threads))
    text=$(box_text) || text=""
    # Waiting: the time passed less the time on a processor and the time ready for one.
    freeze=$(python3 -c 'import sys; s, e = [list(map(int, a.split())) for a in sys.argv[1:]]
print(f"{((e[0] - s[0]) - (e[1] - s[1]) - (e[2] - s[2])) / 1e9:.2f}")' "${start[*]}" "${end[*]}")

    # The owner says when Wine has taken what it will take, or given up.
    until=$((SECONDS + limit))
    until grep -qE "^(${settled[$kind]})" "$work/owner.$kind" || [ "$kind" = hung ]; do
        [ "$SECONDS" -le "$until" ] || break
        sleep 0.05
    done
    said=$(grep -vx 'ready\|asked' "$work/owner.$kind" | head -n 1) || said=""
    [ "$kind" = hung ] && said="asked $(grep -cx asked "$work/owner.$kind") times"
    # Then the thread that read the clipboard ends.
    until=$((SECONDS + limit))
    while left=$(own_threads) && [ "$left" -gt "$threads" ] && [ "$SECONDS" -le "$until" ]; do sleep 0.05; done
    if ! alive; then fail "$kind: the program ended during the paste"; stop misbehaving; running=""; continue; fi
    peak=$(status_field "$running" VmHWM)
    peak_desktop=$(status_field "$desktop" VmHWM)
    growth=$((peak > before ? peak - before : 0))
    allowed=$growth_limit
    [ "$kind" = large ] && allowed=$((allowed + 2 * 15 * 1024 * 1024))
    echo "win32, owner $kind: waited ${freeze} s, peak memory +$((growth / 1024)) kB, Wine's desktop process" \
         "+$(((peak_desktop - before_desktop) / 1024)) kB, owner: $said, box: $(printf %s "$text" | box_units) units"

    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)" "$freeze" "$freeze_limit" ||
        fail "$kind: the program waited ${freeze} s for the paste (at most ${freeze_limit} s)"
    [ "$reading" -le 1 ] || fail "$kind: $reading threads of the program were reading the clipboard after the presses"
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
