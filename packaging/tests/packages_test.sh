#!/usr/bin/env bash
# make test-packages: every check of the packages as they ship, on the commit checked out (HEAD):
# reproducible_test.sh builds them twice and compares the bytes, and keeps the first build's packages for
# debian_source_test.sh (lintian, the package's fields and files) and msi_upgrade_test.sh (the installers
# under Wine). Each runs to its end; one line a check at the end.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
kept=$(mktemp -d)
trap 'rm -rf "$kept"' EXIT
passed=0 failed=0 summary=()
check() {
    local name=$1
    shift
    echo "== $name"
    if "$@"; then passed=$((passed + 1)); summary+=("passed: $name"); else failed=$((failed + 1)); summary+=("FAILED: $name"); fi
}
check reproducible env ZODDLE_KEEP_PACKAGES="$kept/packages" "$here/reproducible_test.sh" "$root"
if [ -d "$kept/packages" ]; then
    check debian_packages "$here/debian_source_test.sh" "$kept/packages"
    check windows_installers "$here/msi_upgrade_test.sh" "$kept/packages/zoddle_2.00_win32.msi" \
        "$kept/packages/zoddle_2.00_win32_user.msi" "$kept/packages/Zoddle 32.exe" "$root/windows/texts/readme.txt" \
        "$root/assets/program_icon.ico" "$root/packaging/zoddle.wxs"
else
    failed=$((failed + 2)); summary+=("FAILED: debian_packages (no packages)" "FAILED: windows_installers (no packages)")
fi
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
