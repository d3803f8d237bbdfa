#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: msiexec /i ... /qn puts
# "Zoddle 32.exe" and README.TXT in Program Files\Zoddle, a Start-menu shortcut to the program with its
# icon, and an Add or Remove Programs entry reading Zoddle, 2.00, Quobsoft, with the icon; the installed
# program starts and shows its main window; msiexec /x ... /qn leaves nothing behind: no file, no
# shortcut, no registry key.
#   msi_test.sh MSI EXE README ICON
# In a Wine prefix of its own (build/win32/wineprefix-installer, made by scripts/wine.sh on first use and
# left as it was found), in a Wine session of its own that it ends, on a display of its own unless one is
# set: what it installs, starts and removes meets no other test, nor any other test it.
set -uo pipefail
msi=$1 exe=$2 readme=$3 icon=$4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/x_display.sh"
prefix=$root/build/win32/wineprefix-installer
export WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko installer; and no menu entries on the Linux desktop for what is installed in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The product code, drawn from the files the package installs; packed as the installer's registry keys
# spell it (packaging/tests/msi_helpers.sh).
. "$(dirname "${BASH_SOURCE[0]}")/msi_helpers.sh"
product=$(product_code "$msi")
packed=$(packed_code "$product")
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
products_key="HKLM\\Software\\Classes\\Installer\\Products\\$packed"

scratch=$(mktemp -d)
xvfb="" program="" server=""
cleanup() {
    # The session goes with everything in it (the installed program too, were it still running).
    [ -n "$server" ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
    [ -n "$program" ] && wait "$program" 2>/dev/null
    stop_pid "$xvfb"
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }


[ -f "$msi" ] || { echo "FAIL: no $msi"; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb 1280x1024 || { echo "FAIL: no display"; exit 1; }
    xvfb=$xvfb_pid
fi
# The prefix, made and set up the way every prefix of the build is (the first run takes a while).
ZODDLE_WINE_PREFIX=$prefix "$root/scripts/wine.sh" exec cmd /c exit >/dev/null 2>&1
export WINEPREFIX=$prefix
[ -d "$WINEPREFIX/drive_c" ] || { echo "FAIL: no Wine prefix at $WINEPREFIX"; exit 1; }
export FONTCONFIG_FILE=${FONTCONFIG_FILE:-$root/build/win32/fontconfig/fonts.conf}
# A session of its own, unless one runs for this prefix already (then it is used and left running).
if wineserver -p 2>/dev/null; then server=1; fi
drive_c=$WINEPREFIX/drive_c
package=$(winepath -w "$msi" 2>/dev/null | tr -d '\r')

# The value of a registry value, or nothing.
value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
# Every line of the registry that names the product: its name, its maker or its code either way.
traces() {
    local hive
    for hive in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
        wine regedit /E "$scratch/export.reg" "$hive" >/dev/null 2>&1
        iconv -f UTF-16LE -t UTF-8 "$scratch/export.reg" 2>/dev/null
    done | tr -d '\r' | grep -Ei "zoddle|quobsoft|${product:1:8}|$packed" || true
}
files() { (cd "$drive_c" && find . | sort); }

# A left-over from an earlier run that stopped half-way goes first.
wine msiexec /x "$package" /qn >/dev/null 2>&1
files >"$scratch/files.before"
traces | sort >"$scratch/registry.before"

# Installing.
wine msiexec /i "$package" /qn >"$scratch/msiexec.log" 2>&1 || { cat "$scratch/msiexec.log"; fail "msiexec /i exited with $?"; }
folder="$drive_c/Program Files/Zoddle"
cmp -s "$exe" "$folder/Zoddle 32.exe" || fail "Program Files\\Zoddle\\Zoddle 32.exe is not the program"
cmp -s "$readme" "$folder/README.TXT" || fail "Program Files\\Zoddle\\README.TXT is not the read-me document byte for byte"
[ "$(ls "$folder" 2>/dev/null | tr '\n' '|')" = "README.TXT|Zoddle 32.exe|" ] || fail "Program Files\\Zoddle holds: $(ls "$folder" 2>&1)"

# The shortcut, in the Start menu's Programs (the user's or everyone's), to the installed program, with
# the program's icon.
shortcut=$(find "$drive_c" -path '*/Start Menu/Programs/Zoddle.lnk' 2>/dev/null | head -n 1)
if [ -z "$shortcut" ]; then
    fail "no Zoddle shortcut in the Start menu"
else
    links=$({ strings -a "$shortcut"; strings -a -el "$shortcut"; })
    grep -qxF 'C:\Program Files\Zoddle\Zoddle 32.exe' <<<"$links" || fail "the shortcut does not start the installed program"
    shortcut_icon=$(grep -o 'C:\\.*\.ico$' <<<"$links" | head -n 1)
    if [ -z "$shortcut_icon" ]; then
        fail "the shortcut names no icon"
    else
        cmp -s "$icon" "$(winepath -u "$shortcut_icon" 2>/dev/null)" || fail "the shortcut's icon $shortcut_icon is not the program's"
    fi
fi

# Add or Remove Programs: name, version, publisher, and the icon the installer keeps for the product.
[ "$(value "$uninstall_key" DisplayName)" = Zoddle ] || fail "DisplayName is '$(value "$uninstall_key" DisplayName)'"
[ "$(value "$uninstall_key" DisplayVersion)" = 2.00 ] || fail "DisplayVersion is '$(value "$uninstall_key" DisplayVersion)'"
[ "$(value "$uninstall_key" Publisher)" = Quobsoft ] || fail "Publisher is '$(value "$uninstall_key" Publisher)'"
product_icon=$(value "$products_key" ProductIcon)
if [ -z "$product_icon" ]; then
    fail "the product has no icon for Add or Remove Programs"
else
    cmp -s "$icon" "$(winepath -u "$product_icon" 2>/dev/null)" || fail "the product's icon $product_icon is not the program's"
fi

# The installed program starts and shows its main window; closing it ends it.
wine "C:\\Program Files\\Zoddle\\Zoddle 32.exe" >/dev/null 2>&1 &
program=$!
window=""
main_window() { window=$(xdotool search --onlyvisible --name '^Zoddle$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
ended() { ! kill -0 "$program" 2>/dev/null; }
within 90 main_window
if [ -z "$window" ]; then
    fail "the installed program showed no main window titled Zoddle"
else
    xprop -id "$window" WM_CLASS | grep -qi '"zoddle 32.exe"' || fail "the Zoddle window is not the installed program's: $(xprop -id "$window" WM_CLASS)"
    [ -n "${ZODDLE_SCREENSHOTS:-}" ] && mkdir -p "$ZODDLE_SCREENSHOTS" &&
        import -window root "$ZODDLE_SCREENSHOTS/installed_program.png" 2>/dev/null
fi
wine taskkill /im "Zoddle 32.exe" >/dev/null 2>&1
if ! within 60 ended; then
    fail "the installed program did not end within 60 s of being asked to close"
    wine taskkill /f /im "Zoddle 32.exe" >/dev/null 2>&1
fi
wait "$program" 2>/dev/null
program=""

# Uninstalling leaves the prefix as it was (bar the installer's own cache folder, which Windows has anyway).
wine msiexec /x "$package" /qn >"$scratch/msiexec.log" 2>&1 || { cat "$scratch/msiexec.log"; fail "msiexec /x exited with $?"; }
files | grep -vx './windows/Installer' >"$scratch/files.after"
grep -vx './windows/Installer' "$scratch/files.before" | diff - "$scratch/files.after" >"$scratch/files.diff" ||
    { fail "uninstalling left files changed:"; head -20 "$scratch/files.diff"; }
[ -z "$(ls -A "$drive_c/windows/Installer" 2>/dev/null)" ] || fail "the installer's cache keeps: $(ls "$drive_c/windows/Installer")"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add or Remove Programs entry is still there"
traces | sort >"$scratch/registry.after"
comm -13 "$scratch/registry.before" "$scratch/registry.after" >"$scratch/registry.left"
[ -s "$scratch/registry.left" ] && { fail "uninstalling left in the registry:"; head -10 "$scratch/registry.left"; }

[ "$failures" -eq 0 ] && echo "Windows installer: installs, starts and uninstalls cleanly"
exit $((failures > 0))
