#!/usr/bin/env bash
# Pastes into the Help window's text box on a virtual X display with real X input while another client
# owns the clipboard and misbehaves (tests/system/selection_owner.cpp, "misbehaving"): it never answers,
# it sends 15 MB at once, or it starts an incremental transfer that never ends. For each, on a fresh run
# with the box's text all selected:
#   - the freeze: from Ctrl+V until the program has handled the next keys (Ctrl+A, Ctrl+C: its copy is
#     on the clipboard), at most freeze_limit seconds, however the owner behaves;
#   - the memory: the program's peak resident memory during the paste, at most growth_limit bytes above
#     what it was before (the owner's text is 15 MB; the box takes 32,767 units);
#   - the text: the owner that never answers pastes nothing (the box keeps its text); the others paste the
#     start of their text, cut to the box's limit (32,767 units, a line break two).
# Usage: paste_from_misbehaving_owners.sh qt PROGRAM SELECTION_OWNER
# (The Linux build; under Wine the clipboard is Wine's own while it waits for an owner, and the program
# cannot copy meanwhile, so the freeze is not read this way there.)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
build=$1
[ "$build" = qt ] || { echo "usage: $0 qt PROGRAM SELECTION_OWNER" >&2; exit 2; }
program=$(realpath "$2")
owner=$(realpath "$3")
need_tools Xvfb xdotool python3
start_work running misbehaving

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

start
open_help
reference=$(copied_text) || reference=""
stop running
[ ${#reference} -gt 100 ] || { fail "the text box's text could not be copied (got '${reference}')"; exit 1; }
expected=$(expected_paste)

declare -A settled=([hung]="given up" [large]=read [endless]="given up|grew")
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
