#!/usr/bin/env bash
# The Windows zip script on a stand-in program: exactly "Zoddle 32.exe" and README.TXT, byte for byte.
#   win32_zip_test.sh ZIP_SCRIPT README
set -uo pipefail
script=$1 readme=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'MZ stand-in for the Windows build\r\n' >"$scratch/program.exe"
cmake -DEXE="$scratch/program.exe" -DREADME="$readme" -DOUTPUT="$scratch/out/zoddle_2.00_win32.zip" -P "$script" >/dev/null ||
    { echo "FAIL: the zip script"; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$scratch/out/zoddle_2.00_win32.zip") || fail "cannot unpack the zip"
names=$(cd "$scratch/unpacked" && find . -type f | sort | tr '\n' '|')
[ "$names" = "./README.TXT|./Zoddle 32.exe|" ] || fail "the zip holds $names"
cmp -s "$scratch/program.exe" "$scratch/unpacked/Zoddle 32.exe" || fail "Zoddle 32.exe is not the program"
cmp -s "$readme" "$scratch/unpacked/README.TXT" || fail "README.TXT is not the read-me document byte for byte"
[ "$(ls "$scratch/out")" = zoddle_2.00_win32.zip ] || fail "the script left more than the zip: $(ls "$scratch/out")"
[ "$failures" -eq 0 ] && echo "Windows zip: all good"
exit $((failures > 0))
