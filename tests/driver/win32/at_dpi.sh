#!/usr/bin/env bash
# Runs a Win32 program under Wine with the screen at another density (LogPixels 144 for 150 %, 192 for
# 200 %), in a Wine prefix of its own for that density (build/win32/wineprefix-<dpi>, made on first use
# like the usual one): Wine rebuilds its font cache whenever the density changes, so the usual prefix
# stays at 96 dpi and each density keeps its cache.
#   at_dpi.sh <dpi> <program.exe> [arguments]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <dpi> <program.exe> [arguments]" >&2; exit 2; }
dpi=$1
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export ZODDLE_WINE_PREFIX="$root/build/win32/wineprefix-$dpi"
unset ZODDLE_WINE_SESSION  # the session of the usual prefix is not this prefix's
key='HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'
"$root/scripts/wine.sh" exec reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
exec "$root/scripts/wine.sh" exec "$@"
