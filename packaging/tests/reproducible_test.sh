#!/usr/bin/env bash
# The packages of one commit are the same bytes however they are built: the commit is cloned twice, into
# two folders of different names and depths, and each clone makes its packages (packaging/build_packages.sh)
# one after the other, so at two different times, under different time zones and file-creation masks.
# The Debian binary and source packages, the Windows program, its zip and both installers must then be
# byte for byte the same; where one differs, the bytes that differ are shown.
#   reproducible_test.sh [REPOSITORY [COMMIT]]   (this checkout and its HEAD by default)
# Heavy: two Debian package builds and two Windows builds. `make test-packages` runs it.
set -uo pipefail
repository=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
commit=${2:-$(git -C "$repository" rev-parse HEAD)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

arch=$(dpkg --print-architecture)
artefacts=(
    "zoddle_2.00-1_${arch}.deb" "zoddle-dbgsym_2.00-1_${arch}.deb"
    zoddle_2.00-1.dsc zoddle_2.00.orig.tar.xz zoddle_2.00-1.debian.tar.xz
    "Zoddle 32.exe" zoddle_2.00_win32.zip zoddle_2.00_win32.msi zoddle_2.00_win32_user.msi
)

build() {  # FOLDER TZ UMASK
    local folder=$1
    mkdir -p "$folder"
    git clone -q --no-local "$repository" "$folder/zoddle" && git -C "$folder/zoddle" checkout -q "$commit" ||
        { fail "could not clone $commit into $folder"; return 1; }
    (cd "$folder/zoddle" && umask "$3" && TZ=$2 ./packaging/build_packages.sh "$folder/packages") >"$folder.log" 2>&1 ||
        { tail -n 30 "$folder.log"; fail "the packages did not build in $folder"; return 1; }
}

first=$scratch/one
second=$scratch/second/a/longer/path
build "$first" UTC 022 || exit 1
# The second build starts later than the first ended, whole seconds later.
ended=$(date +%s)
until [ "$(date +%s)" -gt "$ended" ]; do sleep 0.2; done
build "$second" Pacific/Kiritimati 002 || exit 1

for name in "${artefacts[@]}"; do
    a=$first/packages/$name b=$second/packages/$name
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then fail "$name was not made by both builds"; continue; fi
    if cmp -s "$a" "$b"; then
        echo "same bytes: $name ($(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16)...)"
    else
        fail "$name differs between the two builds: $(cmp -l "$a" "$b" | wc -l) bytes, the first of them:"
        cmp -l "$a" "$b" | head -n 5
    fi
done
# The first build's packages, for the checks that come after this one (packages_test.sh).
if [ -n "${ZODDLE_KEEP_PACKAGES:-}" ]; then
    mkdir -p "$ZODDLE_KEEP_PACKAGES" && cp -p "$first"/packages/* "$ZODDLE_KEEP_PACKAGES/" 2>/dev/null
fi
[ "$failures" -eq 0 ] && echo "reproducible: ${#artefacts[@]} packages of $commit, the same bytes from two builds"
exit $((failures > 0))
