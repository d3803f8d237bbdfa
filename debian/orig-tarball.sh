#!/bin/sh
# Writes the upstream tarball ../zoddle_VERSION.orig.tar.xz when it is not there yet, from this tree as
# it stands without debian/: the files git tracks, so that a fresh clone builds with dpkg-buildpackage
# as it is. Always the same bytes for the same files (sorted, owned by root, dated by the last commit).
set -eu
cd "$(dirname "$0")/.."
upstream=$(dpkg-parsechangelog -S Version | sed 's/-[^-]*$//')
tarball=../zoddle_$upstream.orig.tar.xz
[ -f "$tarball" ] && exit 0
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "$0: $tarball is missing and this is no git checkout to make it from" >&2
    exit 1
fi
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
git ls-files -z | grep -zv '^debian/' |
    tar --create --null --files-from=- --transform "s,^,zoddle-$upstream/," --sort=name \
        --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u+rw,go=rX --format=gnu |
    xz -T1 -6 >"$tarball.new"
mv "$tarball.new" "$tarball"
echo "Made $tarball from the files git tracks"
