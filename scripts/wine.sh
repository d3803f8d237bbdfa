#!/usr/bin/env bash
# Runs the Win32 build under Wine, in the build's own prefix (build/win32/wineprefix, made on first use),
# on a virtual X display when there is no display.
#
#   scripts/wine.sh run <program.exe> [arguments]   start a program and wait until it ends
#   scripts/wine.sh ctest [ctest arguments]         run CTest; each test has a display and a Wine session
#                                                   of its own, started and ended with it
#   scripts/wine.sh exec <program.exe> [arguments]  run one program; CTest's emulator for the cross build
#
# A Wine session is the prefix's wineserver and the processes Wine starts in it (services, the desktop
# window). Whatever this script starts (Xvfb, a window manager, a session) it stops again, also on
# failure; a session that was already running for the prefix is used and left as it is.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/x_display.sh"
. "$root/scripts/wine_session.sh"
# ZODDLE_WINE_PREFIX: another prefix made and set up the same way (the high-density checks keep theirs).
# ZODDLE_WINE_PLAIN=dejavu or dejavu-liberation: a prefix as a user makes it, by plain wineboot, on a
# machine whose only fonts are Debian's default ones (fonts-dejavu-core), without or with fonts-liberation2:
# no copies of Wine's fonts, nothing but the window manager settings the tests need
# (build/win32/wineprefix-plain-<fonts> unless ZODDLE_WINE_PREFIX names another).
plain=${ZODDLE_WINE_PLAIN:-}
case $plain in
    "" | dejavu | dejavu-liberation) ;;
    *) echo "wine.sh: ZODDLE_WINE_PLAIN is dejavu or dejavu-liberation, not '$plain'" >&2; exit 2 ;;
esac
if [ -n "$plain" ]; then
    export WINEPREFIX="${ZODDLE_WINE_PREFIX:-$root/build/win32/wineprefix-plain-$plain}"
else
    export WINEPREFIX="${ZODDLE_WINE_PREFIX:-$root/build/win32/wineprefix}"
fi
export WINEARCH=win32
export WINEDEBUG=${ZODDLE_WINEDEBUG:--all}  # ZODDLE_WINEDEBUG=+font...: Wine's own traces
# No Mono or Gecko installer: the program needs neither .NET nor HTML.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The fonts a stock Windows has: Wine's own (its data folder and the prefix's Fonts folder) and the
# stand-ins of Arial, Times New Roman and Courier New that the set-up installs (fonts-liberation2). Wine
# would otherwise also take every face fontconfig knows on this machine, such as the narrow faces that
# come along with other packages, and a test could pass on a face no Windows has.
# A plain prefix's machine has Debian's default fonts (fonts-dejavu-core's six faces, linked into a folder
# of their own, as other packages put more faces beside them), and Liberation too for dejavu-liberation.
export FONTCONFIG_FILE="$root/build/win32/fontconfig${plain:+-plain-$plain}/fonts.conf"
write_fontconfig() {
    local folder dirs
    folder=$(dirname "$FONTCONFIG_FILE")
    mkdir -p "$folder/cache"
    dirs="  <dir>/usr/share/fonts/truetype/liberation2</dir>"
    if [ -n "$plain" ]; then
        mkdir -p "$folder/dejavu-core"
        for face in DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold; do
            ln -sf "/usr/share/fonts/truetype/dejavu/$face.ttf" "$folder/dejavu-core/$face.ttf"
        done
        dirs="  <dir>$folder/dejavu-core</dir>"
        [ "$plain" = dejavu ] || dirs="$dirs
  <dir>/usr/share/fonts/truetype/liberation2</dir>"
    fi
    cat >"$FONTCONFIG_FILE.new" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
$dirs
  <cachedir>$folder/cache</cachedir>
</fontconfig>
EOF
    mv "$FONTCONFIG_FILE.new" "$FONTCONFIG_FILE"
}

started_xvfb=
started_wm=
started_server=
program=
session_lock=

say() { echo "wine.sh: $*" >&2; }

# Wine takes no notice of SIGINT or SIGTERM for a program with windows: a program still running when
# this script is stopped (Ctrl+C) is ended here, first asked, then killed.
stop_program() {
    [ -n "$program" ] || return 0
    kill -TERM "$program" 2>/dev/null || true
    for _ in $(seq 20); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=
}

cleanup() {
    local status=$?
    stop_program
    # The session goes at once: whatever still runs in it (the session's own processes, anything a test
    # left) ends with it.
    if [ -n "$started_server" ]; then wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; fi
    if [ -n "$started_wm" ]; then kill "$started_wm" 2>/dev/null || true; wait "$started_wm" 2>/dev/null || true; fi
    if [ -n "$started_xvfb" ]; then kill "$started_xvfb" 2>/dev/null || true; wait "$started_xvfb" 2>/dev/null || true; fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    say "$1 is missing: run scripts/install-deps.sh win32"
    exit 127
}

# The prefix, made once (Wine's own set-up), then given the settings the program is tested with; a
# prefix made by an older version of this script is made again.
settings_version=5
prepare_prefix() {
    need wine
    need wineserver
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -e "$FONTCONFIG_FILE" ] || write_fontconfig
    local stamp="$WINEPREFIX/.zoddle-settings"
    # A prefix made with other settings is made again: Wine keeps in it the fonts it found then.
    if [ ! -e "$WINEPREFIX/system.reg" ] || [ ! -e "$stamp" ] || [ "$(cat "$stamp")" != "$settings_version" ]; then
        say "making the Wine prefix $WINEPREFIX (once)"
        # A wineserver still serving an older prefix there goes first.
        [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
        rm -rf "$WINEPREFIX"
        # Set-up needs no display: keep Wine from opening one.
        DISPLAY= wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        [ -e "$WINEPREFIX/system.reg" ] || { say "wineboot made no prefix"; exit 1; }
        echo 0 >"$stamp"
    fi
    if [ "$(cat "$stamp")" != "$settings_version" ]; then
        # Wine finds its own fonts in its data folder; a prefix without them there gets copies (a plain
        # prefix does not: a user's has none).
        local fonts="$WINEPREFIX/drive_c/windows/Fonts"
        mkdir -p "$fonts"
        if [ -z "$plain" ] && [ ! -e "$fonts/tahoma.ttf" ] && [ -d /usr/share/wine/fonts ]; then
            for font in /usr/share/wine/fonts/*; do
                [ -e "$fonts/$(basename "$font")" ] || cp "$font" "$fonts/" 2>/dev/null || true
            done
        fi
        # Wine draws the title bars and borders itself, the Windows way, whether or not a window manager
        # runs, so windows keep the size and look they have on Windows.
        DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
        # The classic system colours (a grey button face, white and grey bevels, a navy selection) and
        # no visual style in the prepared prefix: the look the other builds draw, so that the builds'
        # windows compare pixel for pixel. A plain prefix keeps Wine's own scheme, as a user's does.
        if [ -z "$plain" ]; then
            local colours="$WINEPREFIX/classic-colours.reg"
            {
                # No visual style: the scroll bars too in the classic look.
                printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n'
                printf '"ThemeActive"="0"\r\n\r\n'
                printf '[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n'
                while read -r name value; do
                    printf '"%s"="%s"\r\n' "$name" "${value//,/ }"
                done <<'COLOURS'
ActiveBorder 192,192,192
ActiveTitle 0,0,128
AppWorkSpace 128,128,128
Background 0,128,128
ButtonAlternateFace 192,192,192
ButtonDkShadow 0,0,0
ButtonFace 192,192,192
ButtonHilight 255,255,255
ButtonLight 223,223,223
ButtonShadow 128,128,128
ButtonText 0,0,0
GradientActiveTitle 0,0,128
GradientInactiveTitle 128,128,128
GrayText 128,128,128
Hilight 0,0,128
HilightText 255,255,255
HotTrackingColor 0,0,128
InactiveBorder 192,192,192
InactiveTitle 128,128,128
InactiveTitleText 192,192,192
InfoText 0,0,0
InfoWindow 255,255,225
Menu 192,192,192
MenuBar 192,192,192
MenuHilight 0,0,128
MenuText 0,0,0
Scrollbar 192,192,192
TitleText 255,255,255
Window 255,255,255
WindowFrame 0,0,0
WindowText 0,0,0
COLOURS
            } >"$colours"
            DISPLAY= wine regedit /S "Z:$colours" >/dev/null 2>&1
            rm -f "$colours"
        fi
        # The behaviour tests run on a display without a window manager: their windows are Wine's alone
        # (as on Windows), instead of waiting on every hide for a window manager that never answers.
        DISPLAY= wine reg add 'HKCU\Software\Wine\AppDefaults\behaviour_win32.exe\X11 Driver' \
            /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
        echo "$settings_version" >"$stamp"
    fi
    flock -u 9
    exec 9>&-
}

# A virtual display when there is none.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    need Xvfb
    start_xvfb 1280x1024 || exit 1
    started_xvfb=$xvfb_pid
}

# Wine's session processes (services, the desktop window) outlive the program that started them; started
# here, detached from our output, they cannot hold CTest's pipes open after a test has ended.
start_session() {
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
}

# One wineserver, and one session, for everything that runs until this script ends.
keep_server() {
    # A wineserver already running for the prefix is used as it is, and left running afterwards.
    if wineserver -p 2>/dev/null; then started_server=1; fi
    start_session
    export ZODDLE_WINE_SESSION=1
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    run)
        [ $# -ge 1 ] || { say "usage: $0 run <program.exe> [arguments]"; exit 2; }
        prepare_prefix
        ensure_display
        # On a display of our own, a window manager moves, activates and minimizes as a desktop does.
        if [ -n "$started_xvfb" ] && command -v openbox >/dev/null 2>&1; then
            start_openbox || exit 1
            started_wm=$openbox_pid
        fi
        keep_server
        # In the background, so that this script hears Ctrl+C while the program runs (a trap runs only
        # once the command in the foreground has ended, and Wine's program would not end).
        wine "$@" &
        program=$!
        status=0
        wait "$program" || status=$?
        program=
        exit "$status"
        ;;
    ctest)
        need ctest
        prepare_prefix
        # Each test makes its own display and Wine session (exec below, or its script) and ends them, so
        # that none meets what another left behind: windows, processes, the clipboard, the activation.
        unset DISPLAY WAYLAND_DISPLAY ZODDLE_WINE_SESSION
        # Under CTest a session found running for the prefix is one a test killed at its time limit left.
        export ZODDLE_WINE_FRESH=1
        cd "$root"
        ctest "$@"
        ;;
    exec)
        [ $# -ge 1 ] || { say "usage: $0 exec <program.exe> [arguments]"; exit 2; }
        prepare_prefix
        ensure_display
        status=0
        if [ -n "${ZODDLE_WINE_SESSION:-}" ]; then
            # The caller keeps a session for the prefix and everything it runs there.
            wine "$@" || status=$?
        else
            # A session of our own when none runs for the prefix, ended (cleanup) once the program has.
            # Sessions of the same prefix started by exec come one after another (the prefix's session
            # lock, held by this shell alone): a run that starts its own session ends it, and must not end
            # it under another run that found it running (CTest with -j, two callers).
            take_session_lock
            [ -z "${ZODDLE_WINE_FRESH:-}" ] || end_left_session
            if wineserver -p {session_lock}>&- 2>/dev/null; then started_server=1; fi
            start_session {session_lock}>&-
            wine "$@" {session_lock}>&- || status=$?
        fi
        exit "$status"
        ;;
    *)
        say "usage: $0 run|ctest|exec ..."
        exit 2
        ;;
esac
