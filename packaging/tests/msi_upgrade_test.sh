#!/usr/bin/env bash
# The Windows installers as an administrator meets them, under Wine with msiexec in a fresh prefix of
# their own: the package for everyone installed twice, then a later build of it over it (the major
# upgrade), each time leaving one Add or Remove Programs entry (with its size, web address and help
# link) and one copy of the program; its uninstall then leaves nothing. It also replaces the first package
# that went out (packaging/tests/data/first_package.wxs). The per-user package goes to the
# user's own programs folder and Start menu, and its uninstall leaves nothing either.
#   msi_upgrade_test.sh MSI USER_MSI EXE README ICON WXS
set -uo pipefail
msi=$1 user_msi=$2 exe=$3 readme=$4 icon=$5 wxs=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/msi_helpers.sh"
. "$here/../../scripts/x_display.sh"
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb=""
cleanup() {
    wineserver -k 2>/dev/null
    stop_pid "$xvfb"
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A later build: the same program with one more byte at its end (the loader ignores it), packaged by the
# same script; another product of the same upgrade code.
later=$scratch/later
mkdir -p "$later"
cp "$exe" "$later/Zoddle 32.exe" && printf '\0' >>"$later/Zoddle 32.exe"
cmake -DEXE="$later/Zoddle 32.exe" -DREADME="$readme" -DICON="$icon" -DWXS="$wxs" -DOUTPUT="$later/later.msi" \
      -P "$here/../win32_msi.cmake" >/dev/null || { echo "FAIL: could not make the later build's package"; exit 1; }
first=$(product_code "$msi") second=$(product_code "$later/later.msi") user=$(product_code "$user_msi")
[ -n "$first" ] && [ "$first" != "$second" ] || fail "the later build is the same product ($first, $second)"
[ "$(product_code "$msi")" = "$first" ] || fail "the product code is not the package's own"

start_xvfb 1024x768 "$scratch/xvfb.log" || { echo "FAIL: no display"; exit 1; }
xvfb=$xvfb_pid
wineboot -i >/dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c
# The installer's own cache folders (for everyone and for the user) stay, as on Windows.
files() { (cd "$drive_c" && find . | grep -vxE '\./windows/Installer|\./users/[^/]+/AppData/Roaming/Microsoft/Installer' | sort); }
# Every Add or Remove Programs entry named Zoddle, for everyone and for the user: its key, one a line.
entries() {
    local hive
    for hive in HKLM HKCU; do
        wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null | tr -d '\r' |
            awk '/^HKEY/ { key = $0 } /^ +DisplayName +REG_SZ +Zoddle$/ { print key }'
    done
}
value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
traces() {
    local hive
    for hive in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
        wine regedit /E "$scratch/export.reg" "$hive" >/dev/null 2>&1
        iconv -f UTF-16LE -t UTF-8 "$scratch/export.reg" 2>/dev/null
    done | tr -d '\r' | grep -Ei "zoddle|quobsoft" | sort || true
}
install() { wine msiexec /i "$(winepath -w "$1" 2>/dev/null | tr -d '\r')" /qn >"$scratch/msiexec.log" 2>&1 ||
    { cat "$scratch/msiexec.log"; fail "msiexec /i $(basename "$1") exited with $?"; }; }
remove() { wine msiexec /x "$1" /qn >"$scratch/msiexec.log" 2>&1 ||
    { cat "$scratch/msiexec.log"; fail "msiexec /x $1 exited with $?"; }; }
# One entry, the given product's, and one copy of the given program, in the given folder.
one_copy() {
    local step=$1 product=$2 program=$3 folder=$4 shown
    shown=$(entries)
    [ "$(wc -l <<<"$shown")" -eq 1 ] && grep -qF "$product" <<<"$shown" ||
        fail "$step: Add or Remove Programs shows: ${shown:-nothing}, not just $product"
    cmp -s "$program" "$folder/Zoddle 32.exe" || fail "$step: $folder/Zoddle 32.exe is not the program it installed"
    [ "$(cd "$drive_c" && find . -name 'Zoddle 32.exe' | wc -l)" -eq 1 ] || fail "$step: copies: $(cd "$drive_c" && find . -name 'Zoddle 32.exe')"
    [ "$(find "$drive_c" -name Zoddle.lnk | wc -l)" -eq 1 ] || fail "$step: shortcuts: $(find "$drive_c" -name Zoddle.lnk)"
}

files >"$scratch/files.before"
traces >"$scratch/registry.before"
machine="$drive_c/Program Files/Zoddle"

install "$msi"
one_copy "installed" "$first" "$exe" "$machine"
key=$(entries)
# What Add or Remove Programs shows besides the name: the size of the files in kilobytes, the web address
# and the help link.
size=$(( ($(stat -c %s "$exe") + $(stat -c %s "$readme") + 1023) / 1024 ))
[ "$(value "$key" Size)" = "$size" ] || fail "Size is '$(value "$key" Size)', not $size"
[ "$(value "$key" URLInfoAbout)" = "http://www.quob.example/" ] || fail "URLInfoAbout is '$(value "$key" URLInfoAbout)'"
[ "$(value "$key" HelpLink)" = "mailto:ebrin@quob.example" ] || fail "HelpLink is '$(value "$key" HelpLink)'"

install "$msi"
one_copy "installed a second time" "$first" "$exe" "$machine"

install "$later/later.msi"
one_copy "a later build installed over it" "$second" "$later/Zoddle 32.exe" "$machine"

remove "$second"
[ -z "$(entries)" ] || fail "after the uninstall Add or Remove Programs still shows: $(entries)"
files | diff "$scratch/files.before" - >"$scratch/files.diff" || { fail "the uninstall left files changed:"; head -20 "$scratch/files.diff"; }
traces | comm -13 "$scratch/registry.before" - >"$scratch/registry.left"
[ -s "$scratch/registry.left" ] && { fail "the uninstall left in the registry:"; head -10 "$scratch/registry.left"; }

# Over the first package that went out (a fixed product code and no upgrade logic of its own): today's
# package replaces it too.
mkdir -p "$scratch/first"
cp "$exe" "$scratch/first/program.exe" && cp "$readme" "$scratch/first/readme.txt" && cp "$icon" "$scratch/first/program.ico"
(cd "$scratch/first" && wixl --arch x86 -D Exe=program.exe -D Readme=readme.txt -D Icon=program.ico \
    -o first.msi "$here/data/first_package.wxs") || fail "could not make the first package"
install "$scratch/first/first.msi"
one_copy "the first package installed" "$(product_code "$scratch/first/first.msi")" "$exe" "$machine"
install "$msi"
one_copy "today's package installed over the first" "$first" "$exe" "$machine"
remove "$first"
[ -z "$(entries)" ] || fail "after the uninstall Add or Remove Programs still shows: $(entries)"
files | diff "$scratch/files.before" - >"$scratch/files.diff" || { fail "the uninstall left files changed:"; head -20 "$scratch/files.diff"; }

# For one user, without Program Files.
install "$user_msi"
appdata=$(cd "$drive_c/users" && find . -maxdepth 4 -type d -path '*/AppData/Local' | head -n 1)
one_copy "installed for the user" "$user" "$exe" "$drive_c/users/$appdata/Programs/Zoddle"
[ -e "$machine" ] && fail "the per-user package wrote to Program Files"
find "$drive_c/users" -path '*/Start Menu/Programs/Zoddle.lnk' | grep -q . || fail "no shortcut in the user's Start menu"
remove "$user"
[ -z "$(entries)" ] || fail "after the per-user uninstall Add or Remove Programs still shows: $(entries)"
files | diff "$scratch/files.before" - >"$scratch/files.diff" || { fail "the per-user uninstall left files changed:"; head -20 "$scratch/files.diff"; }
traces | comm -13 "$scratch/registry.before" - >"$scratch/registry.left"
[ -s "$scratch/registry.left" ] && { fail "the per-user uninstall left in the registry:"; head -10 "$scratch/registry.left"; }

[ "$failures" -eq 0 ] && echo "Windows installers: installed twice, upgraded, per user, uninstalled, nothing left"
exit $((failures > 0))
