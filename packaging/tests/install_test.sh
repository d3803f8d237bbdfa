#!/usr/bin/env bash
# make install and make uninstall (packaging/install.sh) into scratch roots through DESTDIR: the program
# goes in stripped with every file of the package, and uninstalling leaves the root exactly as it was,
# folders that were there before included, and anything of someone else's.
#   install_test.sh BUILD_DIR INSTALL_SCRIPT APP_ID
set -uo pipefail
build=$1 script=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Where the build installs the program: bin/, or games/ as Debian builds it (CMAKE_INSTALL_BINDIR).
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
bindir=${bindir:-bin}
export INSTALL_RECORD=$scratch/record.txt
tree() { (cd "$1" && find . -printf '%y %p\n' | sort); }

# Each case: a name, then the folders and files of the root before installing (under the prefix
# /usr/local), "-" for none; "twice" installs twice before uninstalling.
cases=(
    "empty root|-|-|once"
    "prefix with its usual folders|usr/local/bin usr/local/share/man/man6 usr/local/share/applications|usr/local/share/applications/other.desktop|once"
    "installed twice|usr/local/bin|-|twice"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name folders files times <<<"$entry"
    root=$scratch/root
    rm -rf "$root" "$INSTALL_RECORD"
    mkdir -p "$root"
    [ "$folders" = - ] || for folder in $folders; do mkdir -p "$root/$folder"; done
    [ "$files" = - ] || for file in $files; do mkdir -p "$root/$(dirname "$file")"; echo theirs >"$root/$file"; done
    before=$(tree "$root")

    runs=1
    [ "$times" = twice ] && runs=2
    for _ in $(seq $runs); do
        DESTDIR=$root "$script" install "$build" /usr/local >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "$name: install"; }
    done
    usr=$root/usr/local
    for file in $bindir/zoddle share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/zoddle.6.gz \
                share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg share/doc/zoddle/copyright; do
        [ -f "$usr/$file" ] || fail "$name: not installed: usr/local/$file"
    done
    if [ -f "$usr/$bindir/zoddle" ]; then
        grep -qE '\.debug_info|\.symtab' <<<"$(readelf -S "$usr/$bindir/zoddle")" && fail "$name: usr/local/$bindir/zoddle is not stripped"
        [ "$(stat -c %s "$usr/$bindir/zoddle")" -lt "$(stat -c %s "$build/zoddle")" ] || fail "$name: the installed program is no smaller"
    fi
    [ "$files" = - ] || for file in $files; do [ "$(cat "$root/$file")" = theirs ] || fail "$name: install touched $file"; done

    DESTDIR=$root "$script" uninstall "$build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "$name: uninstall"; }
    after=$(tree "$root")
    [ "$before" = "$after" ] || { fail "$name: uninstalling leaves the root changed"; diff <(echo "$before") <(echo "$after"); }
done

# A file of someone else's in a folder the installation made keeps that folder (and the ones above it).
root=$scratch/root
rm -rf "$root" "$INSTALL_RECORD"
mkdir -p "$root"
"$script" install "$build" "$root/opt" >/dev/null 2>&1 || fail "install into a new folder"
echo theirs >"$root/opt/share/icons/hicolor/48x48/apps/other.png"
"$script" uninstall "$build" >/dev/null 2>&1 || fail "uninstall with a foreign file"
[ "$(tree "$root")" = "$(printf '%s\n' 'd .' 'd ./opt' 'd ./opt/share' 'd ./opt/share/icons' 'd ./opt/share/icons/hicolor' \
    'd ./opt/share/icons/hicolor/48x48' 'd ./opt/share/icons/hicolor/48x48/apps' 'f ./opt/share/icons/hicolor/48x48/apps/other.png')" ] ||
    { fail "uninstall did not keep exactly the foreign file and its folders"; tree "$root"; }

# Nothing recorded: uninstall says so and fails, removing nothing.
rm -f "$INSTALL_RECORD"
"$script" uninstall "$build" >"$scratch/log" 2>&1 && fail "uninstall without a record succeeded"
grep -q 'nothing to uninstall' "$scratch/log" || fail "uninstall without a record does not say why: $(cat "$scratch/log")"

[ "$failures" -eq 0 ] && echo "install and uninstall: all good"
exit $((failures > 0))
