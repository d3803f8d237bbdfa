#!/usr/bin/env bash
# The packages dpkg-buildpackage made from debian/ (packaging/build_packages.sh) as Debian sees them:
# lintian --pedantic on the .changes, source and binary, reports nothing above information; the binary
# package is a game in /usr/games that draws in the face it carries inside the program (no font file
# in the package, no font package depended on), recommends the Wayland platform, names its home page;
# its metainfo and desktop entry pass their validators and name the same id.
#   debian_source_test.sh PACKAGES_DIR
set -uo pipefail
packages=$(realpath -- "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
arch=$(dpkg --print-architecture)
deb=$packages/zoddle_2.00-1_$arch.deb
changes=$packages/zoddle_2.00-1_$arch.changes
for file in "$deb" "$changes" "$packages/zoddle_2.00-1.dsc"; do [ -f "$file" ] || { echo "FAIL: no $file"; exit 1; }; done

# Source and binary: a warning or an error fails, information and pedantic notes are shown.
grep -q '^Architecture: source ' "$changes" || fail "the .changes holds no source package: $(grep ^Architecture "$changes")"
lintian --no-cfg --pedantic --display-info --fail-on error,warning "$changes" >"$scratch/lintian.log" 2>&1 ||
    fail "lintian reports a warning or an error"
grep -v '^running with root privileges' "$scratch/lintian.log"
grep -q '^[EW]: ' "$scratch/lintian.log" && fail "lintian: $(grep -c '^[EW]: ' "$scratch/lintian.log") warnings or errors"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = 2.00-1 ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Homepage)" = http://www.quob.example/ ] || fail "Homepage: $(field Homepage)"
grep -qE '(^|, )fonts-' <<<"$(field Depends)" && fail "depends on a font package: $(field Depends)"
grep -qE '(^|, )qt6-wayland(,|$| )' <<<"$(field Recommends)" || fail "does not recommend qt6-wayland: $(field Recommends)"

dpkg -x "$deb" "$scratch/root" || fail "dpkg -x"
usr=$scratch/root/usr
[ -x "$usr/games/zoddle" ] || fail "no /usr/games/zoddle"
[ -e "$usr/bin" ] && fail "the package has a /usr/bin: $(ls "$usr/bin")"
# The face is the one of the sources, inside the program (its resources), and no font file is in the package.
face=$(dirname "${BASH_SOURCE[0]}")/../../assets/fonts/ZoddleSansSerif-Regular.ttf
signature=$(head -c 4096 "$face" | tail -c 256 | od -An -tx1 | tr -d ' \n')
grep -q "$signature" <<<"$(od -An -tx1 -v "$usr/games/zoddle" | tr -d ' \n')" || fail "the program does not carry the face"
find "$scratch/root" -iname '*.ttf' -o -iname '*.otf' -o -iname '*.fon' | grep . && fail "the package carries a font file"

id=example.quob.Zoddle
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"
# The window class of the program's windows is the entry's StartupWMClass (window_class_test.sh checks
# the windows themselves); the shell is told the entry's id.
grep -qxF "$id" <<<"$(strings -a "$usr/games/zoddle"; strings -a -el "$usr/games/zoddle")" ||
    fail "the program does not name $id as its desktop file"

[ "$failures" -eq 0 ] && echo "Debian packages: lintian clean, a game in /usr/games drawing in the face it carries"
exit $((failures > 0))
