#!/usr/bin/env bash
# Runs a Win32 program under Wine in a prefix as a user makes it (plain wineboot, no copies of Wine's
# fonts) on a machine with only Debian's default fonts, without (dejavu) or with (dejavu-liberation)
# fonts-liberation2: build/win32/wineprefix-plain-<fonts>, made on first use (scripts/wine.sh).
#   plain_prefix.sh dejavu|dejavu-liberation <program.exe> [arguments]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 dejavu|dejavu-liberation <program.exe> [arguments]" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export ZODDLE_WINE_PLAIN=$1
shift
unset ZODDLE_WINE_PREFIX ZODDLE_WINE_SESSION  # the usual prefix's session is not this prefix's
exec "$root/scripts/wine.sh" exec "$@"
