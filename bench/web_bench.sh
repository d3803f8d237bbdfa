#!/usr/bin/env bash
# The browser build's figures (the end of `make bench`, or alone: BENCH_ONLY=web make bench, or this script):
# the main window's first paint and the time until a first click on its large button is handled, on this
# machine and over an emulated 40 ms / 10 Mbit/s link, each against bench/web_bare.html (the same seven
# controls in plain HTML) in ABBA order; the bytes a first visit transfers, compressed and not; the size of
# the single-file page. Each page is served on 127.0.0.1, on a free port, by a server this script starts.
# Prints "name: value [low, high]" lines (median and bootstrap 95 % interval) with the goals beside them;
# never fails on a time. Every run of every page goes to build/web-bench/web_runs.txt.
#
#   BENCH_WEB_RUNS=41 bench/web_bench.sh      more rounds of each series (default 31, after one warm-up)
#   BENCH_WEB_SERVER=plain ...                the server: site (default: toolkit/web/site/serve.py, what
#                                             `make run-web` serves with, compressed), plain (python3's
#                                             http.server, nothing compressed), or a command with {dir}
#                                             and {port} in it
#   BENCH_WEB_BUILD=no ...                    measure build/web as it is, without `make web` first
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web-bench
runs=${BENCH_WEB_RUNS:-31}
server=${BENCH_WEB_SERVER:-site}
echo "web: load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

if [ "${BENCH_WEB_BUILD:-yes}" != no ]; then
    "$root/scripts/install-deps.sh" web >/dev/null
    make -C "$root" --no-print-directory web JOBS="${JOBS:-$(nproc)}" >/dev/null
fi
mkdir -p "$out/bare"
cp "$root/bench/web_bare.html" "$out/bare/index.html"
cp "$root/assets/corner_icon.ico" "$out/bare/"
g++ -std=c++20 -O2 -I"$root" "$root/bench/web_measure.cpp" "$root/tests/driver/web/cdp.cpp" -o "$out/web_measure"

# ---- the servers ----
case $server in
    site) template="python3 $root/toolkit/web/site/serve.py --quiet --bind 127.0.0.1 --port {port} {dir}" ;;
    plain) template="python3 -m http.server {port} --bind 127.0.0.1 --directory {dir}" ;;
    *) template=$server ;;
esac
case $template in
    *'{port}'*'{dir}'* | *'{dir}'*'{port}'*) ;;
    *) echo "bench: BENCH_WEB_SERVER must be site, plain or a command with {dir} and {port}" >&2; exit 2 ;;
esac
server_pids=()
cleanup() {
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# serve DIR: starts the server on a free port and sets url once it takes connections (a port taken
# between the choice and the start gets another try).
serve() {
    local dir=$1 port command pid
    for _ in 1 2 3; do
        port=$(free_port)
        command=${template//\{port\}/$port}
        command=${command//\{dir\}/$dir}
        (cd "$root" && exec bash -c "exec $command") >>"$out/servers.log" 2>&1 &
        pid=$!
        for _ in $(seq 200); do
            if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
                server_pids+=("$pid")
                url=http://127.0.0.1:$port/
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    echo "bench: the server did not start: $command (see $out/servers.log)" >&2
    return 1
}
: >"$out/servers.log"
serve "$root/build/web"
page_url=$url
serve "$out/bare"
bare_url=$url
echo "web_server: $template"
# Whether it compresses: the loader's answer to a request that accepts gzip and br.
encoding=$(python3 -c 'import sys, urllib.request
request = urllib.request.Request(sys.argv[1], headers={"Accept-Encoding": "gzip, deflate, br"})
print(urllib.request.urlopen(request).headers.get("Content-Encoding", ""))' "${page_url}zoddle.js" || true)
echo "web_server_compresses: ${encoding:-no (the loader comes uncompressed)}"

# ---- the figures ----
"$out/web_measure" "$page_url" "$bare_url" "$runs" "$out/web_runs.txt" ||
    echo "web_measure: failed (see above and $out/web_runs.txt)"

single=$root/build/web/zoddle.html
if [ -f "$single" ]; then
    echo "web_single_file_bytes: $(stat -c %s "$single") (gzip -9: $(gzip -9 -c "$single" | wc -c))"
else
    echo "web_single_file_bytes: n/a (build/web/zoddle.html is absent)"
fi
echo "web_runs: $runs rounds of each series after one warm-up, the program's page and the bare one in ABBA" \
    "order, each visit a first visit (a fresh browser context), headless Chromium; bytes: 3 first visits of" \
    "each; intervals: bootstrap 95 %, 2000 resamples"
echo "web: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
