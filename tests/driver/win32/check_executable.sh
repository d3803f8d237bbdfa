#!/usr/bin/env bash
# The built program as a file: its version record reads as the program's, and it needs no DLL but the
# system's (the C++ runtime and libgcc are linked in), and without the runtime pieces it replaces with
# smaller ones (toolkit/win32/lean_runtime.cpp).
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

# The pieces of the static C++ runtime that the program replaces with smaller ones of its own stay out
# (each would bring tens of kilobytes back into the executable), each known by a text only it carries.
while IFS='|' read -r piece text; do
    if LC_ALL=C grep -aqF -- "$text" "$exe"; then fail "the runtime's $piece is linked in (it holds '$text')"; fi
done <<'PIECES'
terminate handler that names the exception with the demangler|terminate called after throwing
reference-counted string|_S_construct null not valid
random device, pulled in with the strings|random_device
formatted output of mingw-w64|(null)
POSIX threads library (winpthreads)|winpthreads/src/
PIECES
LC_ALL=C grep -aqF "terminated by an exception nothing caught" "$exe" ||
    fail "the program's own terminate handler is not linked in"

[ "$failures" -eq 0 ] && echo "version record and imports as expected"
exit $((failures > 0))
