#!/usr/bin/env bash
# Makes the Debian package with CPack into a scratch folder and checks it as dpkg and lintian see it: its
# metadata, its files at their places (unpacked into a scratch root) and no lintian error.
#   package_test.sh BUILD_DIR APP_ID
set -uo pipefail
build=$1 id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$scratch/out/zoddle_2.00_$arch.deb
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: no zoddle_2.00_$arch.deb"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zoddle ] || fail "Package: $(field Package)"
[ "$(field Version)" = 2.00 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "Quobsoft <ebrin@quob.example>" ] || fail "Maintainer: $(field Maintainer)"
case $(field Section) in games | misc) ;; *) fail "Section: $(field Section)" ;; esac
field Description | grep -q . || fail "no Description"
# Found by dpkg-shlibdeps from what the program really links.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    field Depends | tr ',' '\n' | grep -q "^ *$library\b" || fail "does not depend on $library: $(field Depends)"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I"

# The files, by name, from the package listing and unpacked.
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $NF }')
expected=(
    "-rwxr-xr-x ./usr/bin/zoddle"
    "-rw-r--r-- ./usr/share/applications/$id.desktop"
    "-rw-r--r-- ./usr/share/metainfo/$id.metainfo.xml"
    "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$id.svg"
    "-rw-r--r-- ./usr/share/doc/zoddle/copyright"
    "-rw-r--r-- ./usr/share/doc/zoddle/changelog.gz"
)
for size in 16 32 48 64 128 256; do expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for want in "${expected[@]}"; do
    mode=${want%% *} path=${want#* }
    grep -qx -- "$mode root/root $path" <<<"$listing" || fail "not in the package as $mode root/root: $path"
done
grep -v '/$' <<<"$listing" | grep -qv '^[-dl]......... root/root \./usr/' && fail "files outside /usr or not root's"

dpkg -x "$deb" "$scratch/root" || fail "dpkg -x"
binary=$scratch/root/usr/bin/zoddle
[ -x "$binary" ] || fail "usr/bin/zoddle does not unpack as a program"
readelf -S "$binary" 2>/dev/null | grep -q '\.debug_info' && fail "usr/bin/zoddle is not stripped"
readelf -d "$binary" 2>/dev/null | grep -q 'NEEDED.*libQt6Widgets' || fail "usr/bin/zoddle does not link Qt Widgets"
desktop-file-validate "$scratch/root/usr/share/applications/$id.desktop" || fail "the packaged desktop entry"
zcat "$scratch/root/usr/share/doc/zoddle/changelog.gz" | head -1 | grep -q '^zoddle (2.00) ' ||
    fail "the changelog does not start with this version"

# Warnings are fine; an error is not.
lintian --no-cfg --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --no-cfg --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error"

[ "$failures" -eq 0 ] && echo "package $(basename "$deb"): all good"
exit $((failures > 0))
