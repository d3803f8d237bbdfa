#!/usr/bin/env bash
# The main window on a small or dense screen, worked as a user does: on an X display of that size with a
# window manager, each button of the main window clicked through XTest at the place it is seen on the
# screen, and its effect looked for from outside (the window it opens mapped, the main window minimized,
# the program ended). Before the clicks: the window lies on the screen with its title bar, and as much of
# it is in view as the screen can hold (wholly where it fits).
#
#   tests/outside/small_screens.sh qt PROGRAM SIZE SCALE
#   tests/outside/small_screens.sh win32 PROGRAM SIZE SCALE WINDOW_READER
#
# SIZE is the screen (640x480), SCALE the density: Qt's QT_SCALE_FACTOR, or Wine's LogPixels 96 x SCALE
# (in a prefix of its own for that density, as tests/driver/win32/at_dpi.sh keeps). Each button is clicked
# where it stands on the screen; a button the screen cannot show with the title bar in view (the row of a
# window taller than the screen) is reported and left out, the others are clicked.
# ZODDLE_SCREENSHOTS=FOLDER: the screen as the program first shows it, as <build>-<SIZE>@<SCALE>x.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 4 ] || { echo "usage: $0 qt|win32 PROGRAM SIZE SCALE [WINDOW_READER]" >&2; exit 2; }
build=$1 program=$2 size=$3 scale=$4 reader=${5:-}
width=${size%x*} height=${size#*x}
limit=${ZODDLE_START_LIMIT:-120}
. "$root/scripts/x_display.sh"
. "$root/scripts/wine_session.sh"

work=$(mktemp -d)
xvfb_pid="" openbox_pid="" program_pid=""
cleanup() {
    local status=$?
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    [ "$build" = win32 ] && end_own_session
    stop_pid "$openbox_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
fail() { echo "small_screens ($build, $size at $scale x): $*" >&2; exit 1; }

mkdir -p "$work/home"
mkdir -m 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
start_xvfb "$size" "$work/xvfb.log" || exit 1
start_openbox "$work/openbox.log" || exit 1

dpi=$((96 * scale))
case $build in
    qt)
        unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" &
        program_pid=$!
        ;;
    win32)
        if [ "$dpi" -eq 96 ]; then
            "$root/scripts/wine.sh" exec cmd.exe /c exit >/dev/null 2>&1  # the prefix, made on first use
        else
            export ZODDLE_WINE_PREFIX="$root/build/win32/wineprefix-$dpi"
            key='HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'
            "$root/scripts/wine.sh" exec reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
        fi
        export WINEPREFIX="${ZODDLE_WINE_PREFIX:-$root/build/win32/wineprefix}" WINEARCH=win32 WINEDEBUG=-all
        export WINEDLLOVERRIDES="mscoree,mshtml=" FONTCONFIG_FILE="$root/build/win32/fontconfig/fonts.conf"
        # One session for the program and the reader that reads its windows, and nothing of another's.
        start_own_session
        wine "$program" </dev/null >"$work/program.log" 2>&1 {session_lock}>&- &
        program_pid=$!
        ;;
    *) fail "no build $build" ;;
esac

# The window of a title, once it is mapped; its X window. Nothing, at once, when the program has ended
# before (a start that failed is reported as such, not after the whole limit).
shown_now() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown_or_ended() { [ -n "$(shown_now "$1")" ] || ! kill -0 "$program_pid" 2>/dev/null; }
mapped() { within "$limit" shown_or_ended "$1" && shown_now "$1"; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q Iconic; }
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
at_its_place() {
    viewable "$main" && [ "$(xwininfo -id "$main" | awk '/Absolute upper-left/{printf "%s ", $4}')" = "$x $y " ]
}

main=$(mapped Zoddle)
[ -n "$main" ] || { ended && fail "the program ended before its main window was mapped"; } ||
    fail "the main window was not mapped within $limit s"
within "$limit" viewable "$main" || fail "the main window is not viewable"

# Where the window stands: its X window, and the window manager's frame round it.
read -r x y w h < <(xwininfo -id "$main" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}')
read -r fl fr ft fb < <(xprop -id "$main" _NET_FRAME_EXTENTS | awk -F' = ' 'NF==2{gsub(/,/,"",$2); print $2; next} {print "0 0 0 0"}')
ox=$((x - fl)) oy=$((y - ft)) ow=$((w + fl + fr)) oh=$((h + ft + fb))
echo "the main window: $ow x $oh at ($ox, $oy) with its frame on the $size screen"
# On the screen with its title bar, and as much of it in view as fits on each axis. At a scale factor
# Qt places a window on its grid of scaled pixels: the frame may stand up to SCALE - 1 device pixels in.
slack=$((scale - 1))
[ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] || fail "the window's top-left corner ($ox, $oy) is off the screen"
shown_w=$(( (ox + ow < width ? ox + ow : width) - ox )) shown_h=$(( (oy + oh < height ? oy + oh : height) - oy ))
[ "$shown_w" -ge $(( (ow < width ? ow : width) - slack )) ] ||
    fail "$shown_w of its $ow pixels' width are in view, where the screen holds $((ow < width ? ow : width))"
[ "$shown_h" -ge $(( (oh < height ? oh : height) - slack )) ] ||
    fail "$shown_h of its $oh pixels' height are in view, where the screen holds $((oh < height ? oh : height))"

# Each button's centre on the screen.
declare -A centre
if [ "$build" = qt ]; then
    # The client area's corner, and the button's place in it (twips, 15 to a pixel, times the scale).
    for button in "Command1 120 120 7095 5175" "Command2 120 5400 1215 495" "Command3 1440 5400 1215 495" \
                "Command4 2760 5400 1215 495" "Command5 4080 5400 1215 495" "Command6 5400 5400 1215 495"; do
        read -r name left top cw ch <<<"$button"
        centre[$name]="$((x + scale * (left + cw / 2) / 15)) $((y + scale * (top + ch / 2) / 15))"
    done
else
    # As the system places them, read from a process of its own in the program's session.
    declare -A byCaption=([Zoddle]=Command1 [Quit]=Command2 [Help]=Command3 [About]=Command4 [Minimize]=Command5
                          [Options]=Command6)
    while IFS=$'\t' read -r kind class left top cw ch _ _ _ text; do
        [ "$kind" = control ] && [ "$class" = Button ] && [ -n "${byCaption[$text]:-}" ] || continue
        centre[${byCaption[$text]}]="$((left + cw / 2)) $((top + ch / 2))"
    done < <(echo | wine "$reader" {session_lock}>&- 2>/dev/null | tr -d '\r')
fi
[ "${#centre[@]}" -eq 6 ] || fail "found ${#centre[@]} of the main window's six buttons"

# The large button's caption as the screen shows it: the box round its dark pixels near the button's
# centre, once the program has drawn it. The dialog font's letters are about ten pixels high at 96 dpi;
# at a density the caption grows with it, and stays a word ("Zoddle"), not letters spread apart.
ink=""
caption_drawn() {
    local cx cy bw=$((60 * scale)) bh=$((24 * scale))
    read -r cx cy <<<"${centre[Command1]}"
    import -window root "$work/screen.png" 2>/dev/null || return 1
    ink=$(convert "$work/screen.png" -crop "${bw}x${bh}+$((cx - bw / 2))+$((cy - bh / 2))" +repage -colorspace Gray \
          -threshold 50% -negate -trim -format '%w %h' info: 2>/dev/null) || return 1
    read -r iw ih <<<"$ink"
    [ "$iw" -gt 1 ] && [ "$ih" -gt 1 ]
}
within "$limit" caption_drawn || fail "the large button shows no caption"
if [ -n "${ZODDLE_SCREENSHOTS:-}" ]; then
    mkdir -p "$ZODDLE_SCREENSHOTS"
    cp "$work/screen.png" "$ZODDLE_SCREENSHOTS/$build-$size@${scale}x.png"
fi
read -r iw ih <<<"$ink"
echo "the large button's caption: $iw x $ih pixels of ink"
[ "$ih" -ge $((6 * scale)) ] || fail "the caption is $ih pixels high at $scale x: drawn at a smaller size than the window's"
[ "$iw" -le $((9 * ih / 2)) ] || fail "the caption is $iw pixels wide for $ih high: its letters are spread apart"

# Whether a button can be clicked where it stands: on the screen, and the pointer there is over the
# main window itself.
clickable() {
    local cx cy
    read -r cx cy <<<"${centre[$1]}"
    [ "$cx" -ge 0 ] && [ "$cx" -lt "$width" ] && [ "$cy" -ge 0 ] && [ "$cy" -lt "$height" ] || return 1
    xdotool mousemove "$cx" "$cy"
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" -eq "$cx" ] && [ "$Y" -eq "$cy" ] || return 1
    # The top-level window under the pointer is the main window's (its frame, or itself), and the point
    # lies in the main window's own part of it.
    [ "$cx" -ge "$x" ] && [ "$cx" -lt $((x + w)) ] && [ "$cy" -ge "$y" ] && [ "$cy" -lt $((y + h)) ] || return 1
    local up=$main rootWindow
    rootWindow=$(xwininfo -root | awk '/Window id/{print $4}')
    while [ -n "$up" ] && [ "$((up))" -ne "$((rootWindow))" ]; do
        [ "$((up))" -eq "$((WINDOW))" ] && return 0
        up=$(xwininfo -id "$up" -tree 2>/dev/null | awk '/Parent window id/{print $4}')
    done
    return 1
}
click() {
    clickable "$1" || fail "$1 at (${centre[$1]}) cannot be clicked: it is not where the screen shows the main window"
    xdotool click 1
}
# A window the click opened: mapped, then closed again by the window manager's close request (Alt+F4).
opens() {
    local window
    window=$(mapped "$1")
    [ -n "$window" ] || fail "$2 opened no window titled \"$1\""
    within "$limit" viewable "$window" || fail "\"$1\" is not viewable"
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    within "$limit" gone "$1" || fail "\"$1\" did not close"
}

# What a window taller than the screen cannot show, with its title bar in view, is told and left out.
row_seen=1
for button in Command2 Command3 Command4 Command5 Command6; do
    read -r _ cy <<<"${centre[$button]}"
    [ "$cy" -lt "$height" ] || row_seen=0
done
# (Wine cuts a window's X window to the screen, so its height is told by where the row stands.)
if [ "$row_seen" -eq 0 ] && [ "$oy" -gt "$slack" ]; then
    fail "the row of buttons is below the screen's edge, and the window's top is $oy pixels below the screen's"
fi

click Command1
within "$limit" viewable "$main" || fail "the main window went at a click on its large button"
if [ "$row_seen" -eq 1 ]; then
    click Command3 && opens "You DO need help..." "Help"
    click Command4 && opens "Zoddle v2.0" "About"
    click Command6 && opens "Options" "Options"
    click Command5
    within "$limit" iconic "$main" || fail "Minimize left the main window on the screen"
    xdotool windowactivate "$main"
    # Back where it stood (the window manager may first draw it growing from the taskbar).
    within "$limit" at_its_place || fail "the main window did not come back from the taskbar where it stood"
    click Command2
    within "$limit" ended || fail "Quit did not end the program"
else
    echo "the window is taller than the screen of $height pixels: its row of buttons is below the screen's" \
         "edge with its title bar in view; the large button was clicked, the row is left out"
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    within "$limit" ended || fail "the close request did not end the program"
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "small_screens ($build, $size at $scale x): passed"
