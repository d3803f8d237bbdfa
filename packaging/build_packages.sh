#!/usr/bin/env bash
# make package: every package of this tree into OUT_DIR, each made the way its users' systems expect.
#   - the Debian source package (zoddle_2.00-1.dsc, the upstream tarball, debian.tar.xz) and the binary
#     packages built from it by dpkg-buildpackage -us -uc, which runs the build's own tests on the way
#     (debian/rules says which); DEB_BUILD_OPTIONS is honoured (nocheck, parallel=N);
#   - the Windows build (the win32 preset, without its tests): "Zoddle 32.exe", zoddle_2.00_win32.zip, and
#     the installers zoddle_2.00_win32.msi (for everyone) and zoddle_2.00_win32_user.msi (for one user).
# Each is built from a copy of the files git tracks, as they stand in the work tree, in OUT_DIR/work, so
# that a build folder, an old upstream tarball or anything else lying about cannot change what comes out;
# every date in them is SOURCE_DATE_EPOCH, the time of the last commit unless it is set. The same commit
# gives the same bytes wherever and whenever it is built (packaging/tests/reproducible_test.sh).
#   packaging/build_packages.sh OUT_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m -- "$1")
cd "$root"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
upstream=$(dpkg-parsechangelog -l debian/changelog -S Version | sed 's/-[^-]*$//')
revision=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
jobs=${JOBS:-$(nproc)}

rm -rf "$out"
mkdir -p "$out/work"
source_tree=$out/work/zoddle-$upstream
mkdir -p "$source_tree"
git ls-files -z | (cd "$root" && xargs -0 cp --parents -P -t "$source_tree" --)
# The upstream tarball of the same files (debian/orig-tarball.sh makes it from git; here from the copy).
(cd "$out/work" &&
    find "zoddle-$upstream" -path "zoddle-$upstream/debian" -prune -o \( -type f -o -type l \) -print0 |
    tar --create --null --files-from=- --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
        --numeric-owner --mode=u+rw,go=rX --format=gnu |
    xz -T1 -6 >"zoddle_$upstream.orig.tar.xz")

echo "== The Debian packages (dpkg-buildpackage -us -uc in $source_tree)"
(cd "$source_tree" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}" dpkg-buildpackage -us -uc) \
    >"$out/work/dpkg-buildpackage.log" 2>&1 || { tail -n 60 "$out/work/dpkg-buildpackage.log"; echo "$0: dpkg-buildpackage failed (log: $out/work/dpkg-buildpackage.log)" >&2; exit 1; }
for file in "zoddle_$revision.dsc" "zoddle_$upstream.orig.tar.xz" "zoddle_$revision.debian.tar.xz" \
            "zoddle_${revision}_$arch.deb" "zoddle-dbgsym_${revision}_$arch.deb" \
            "zoddle_${revision}_$arch.buildinfo" "zoddle_${revision}_$arch.changes"; do
    cp "$out/work/$file" "$out/"
done

echo "== The Windows program, zip and installers (the win32 preset in $source_tree/build/win32)"
win32=$source_tree/build/win32
(cd "$source_tree" && cmake --preset win32 -DZODDLE_TESTS=OFF >/dev/null &&
    cmake --build --preset win32 -j "$jobs" --target zoddle zoddle_msi) >"$out/work/win32.log" 2>&1 ||
    { tail -n 40 "$out/work/win32.log"; echo "$0: the Windows build failed (log: $out/work/win32.log)" >&2; exit 1; }
cp "$win32/Zoddle 32.exe" "$win32/zoddle_2.00_win32.msi" "$win32/zoddle_2.00_win32_user.msi" "$out/"
cmake -DEXE="$win32/Zoddle 32.exe" -DREADME="$source_tree/windows/texts/readme.txt" \
      -DOUTPUT="$out/zoddle_2.00_win32.zip" -P "$source_tree/packaging/win32_zip.cmake" >/dev/null

echo "Packages in $out:"
(cd "$out" && ls -1 --ignore=work)
