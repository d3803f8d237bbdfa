#!/usr/bin/env bash
# The browser build's figures for `make bench`: the page's transfer size and its time from navigation to
# the main window's first paint, against bench/web_bare.html (the same seven controls in plain HTML).
#   BENCH_WEB_RUNS=41 bench/web_bench.sh    more visits of each page (default 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web-bench
runs=${BENCH_WEB_RUNS:-21}
"$root/scripts/install-deps.sh" web
make -C "$root" --no-print-directory web JOBS="${JOBS:-$(nproc)}" >/dev/null
mkdir -p "$out/site/bare"
ln -sfn "$root/build/web" "$out/site/web"
cp "$root/bench/web_bare.html" "$out/site/bare/index.html"
cp "$root/assets/corner_icon.ico" "$out/site/bare/"
g++ -std=c++20 -O2 -I"$root" "$root/bench/web_first_paint.cpp" "$root/tests/driver/web/cdp.cpp" -o "$out/web_first_paint"
"$out/web_first_paint" "$out/site" "$runs"
