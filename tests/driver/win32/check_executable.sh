#!/usr/bin/env bash
# The built program as a file: its version record reads as the program's, and it needs no DLL but the
# system's (the C++ runtime, libgcc and winpthread are linked in).
# Usage: check_executable.sh "build/win32/Zoddle 32.exe"
set -euo pipefail
exe=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

command -v exiftool >/dev/null || { echo "exiftool is missing (libimage-exiftool-perl)" >&2; exit 1; }
objdump=$(command -v i686-w64-mingw32-objdump || true)
[ -n "$objdump" ] || { echo "i686-w64-mingw32-objdump is missing (binutils-mingw-w64-i686)" >&2; exit 1; }

record=$(exiftool -s -s -FileVersionNumber -ProductVersionNumber -FileVersion -ProductVersion \
    -FileDescription -LegalTrademarks -InternalName -OriginalFileName -CompanyName -ProductName "$exe")
while IFS='|' read -r field expected; do
    actual=$(sed -n "s/^$field: //p" <<<"$record")
    [ "$actual" = "$expected" ] || fail "$field is '$actual', expected '$expected'"
done <<'FIELDS'
FileVersionNumber|2.0.0.0
ProductVersionNumber|2.0.0.0
FileVersion|2.00
ProductVersion|2.00
FileDescription|Do you really need one?
LegalTrademarks|none
InternalName|Zoddle 32
OriginalFileName|Zoddle 32
CompanyName|Quobsoft
ProductName|Zoddle
FIELDS

subsystem=$(exiftool -s -s -s -Subsystem "$exe")
[ "$subsystem" = "Windows GUI" ] || fail "subsystem is '$subsystem', expected 'Windows GUI'"

# Only DLLs that come with Windows.
system_dll='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uxtheme|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
[ -n "$dlls" ] || fail "no imports found"
while read -r dll; do
    [ -z "$dll" ] && continue
    grep -Eqi "$system_dll" <<<"$dll" || fail "imports $dll, which is not a system DLL"
done <<<"$dlls"

[ "$failures" -eq 0 ] && echo "version record and imports as expected"
exit $((failures > 0))
