#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a desktop sees of it: the desktop entry and the
# metainfo pass Debian's validators, the entry starts a program that is there, its icon is there at every
# size the hicolor theme is given, and the program names the same entry to the shell.
#   installed_files_test.sh BUILD_DIR APP_ID
set -uo pipefail
build=$1 id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Where the build installs the program: bin/, or games/ as Debian builds it (CMAKE_INSTALL_BINDIR).
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
bindir=${bindir:-bin}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml

for file in "$desktop" "$metainfo"; do [ -f "$file" ] || fail "not installed: ${file#"$root"}"; done
[ "$failures" -eq 0 ] || exit 1

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic"
appstreamcli validate-tree --no-net "$usr" >/dev/null || fail "appstreamcli validate-tree"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = Zoddle ] || fail "Name is '$(entry Name)'"
[ "$(entry Comment)" = "Do you really need one?" ] || fail "Comment is '$(entry Comment)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', not the id"
program=$(entry Exec)
program=${program%% *}
[ -x "$usr/$bindir/$program" ] || fail "Exec=$program, but there is no usr/$bindir/$program"

# The metainfo names itself and its entry by the same id.
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"

# The deflate block type (0 stored, 1 or 2 compressed) of the first block of a PNG's image data: the
# chunks walked to the first IDAT, past its two zlib header bytes.
first_block_type() {
    local at=8 length type
    while :; do
        length=$(od -An -tu4 --endian=big -j"$at" -N4 "$1" | tr -d ' ')
        type=$(dd if="$1" bs=1 skip=$((at + 4)) count=4 2>/dev/null)
        [ -n "$length" ] || return 1
        if [ "$type" = IDAT ]; then
            echo $(( ($(od -An -tu1 -j$((at + 10)) -N1 "$1") >> 1) & 3 ))
            return 0
        fi
        at=$((at + 12 + length))
    done
}

# Each PNG is as large as the folder it is in says (width and height: bytes 16 to 23 of the file), and
# its pixels are compressed.
for size in 16 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$icon" ]; then fail "no ${size}x${size} icon"; continue; fi
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "${size}x${size}: not a PNG"
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
    width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3)) height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    [ "$width x $height" = "$size x $size" ] || fail "${size}x${size}/apps/$id.png is $width x $height"
    case $(first_block_type "$icon") in 1 | 2) ;; *) fail "${size}x${size}: the pixels are not compressed" ;; esac
done
svg=$usr/share/icons/hicolor/scalable/apps/$id.svg
[ -f "$svg" ] && grep -q '<svg ' "$svg" || fail "no scalable icon"

# Qt hands the shell the desktop file name; it must be this entry's, or the window shows no icon and
# groups with nothing.
# (QStringLiteral keeps it as UTF-16.)
grep -qx "$id" <<<"$(strings -a "$usr/$bindir/zoddle"; strings -a -el "$usr/$bindir/zoddle")" ||
    fail "the program does not name $id as its desktop file"

[ "$failures" -eq 0 ] && echo "installed files: all good"
exit $((failures > 0))
