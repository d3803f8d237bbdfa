#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time on the decoder's corpus (tests/data/metafile,
# drawn by assets/tools/draw_pictures.cpp) plus what earlier runs found (build/fuzz/corpus).
# Usage: tests/fuzz/run.sh SECONDS_PER_TARGET     (make fuzz: as long as given)
#        tests/fuzz/run.sh --runs N_PER_TARGET     (make test: a fixed amount of work, however busy the machine)
# A crash leaves its input in build/fuzz/artifacts/; turn it into a case in tests/placeable_metafile_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = --runs ]; then
    budget=(-runs="${2:?--runs needs a count}") what="$2 runs"
else
    budget=(-max_total_time="${1:-60}") what="${1:-60} s"
fi
build=build/fuzz
# A folder configured when the fuzz targets were a project of their own is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" >/dev/null
mkdir -p "$build/artifacts"
for target in placeable_metafile_fuzzer placeable_metafile_repaired_header_fuzzer; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "fuzz: $target for $what"
    if ! "$build/$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -dict=tests/fuzz/placeable_metafile.dict -artifact_prefix="$build/artifacts/$target-" \
        -print_final_stats=1 "$corpus" tests/data/metafile >"$build/$target.log" 2>&1; then
        tail -n 60 "$build/$target.log"
        echo "fuzz: $target failed; the input is in $build/artifacts/ (log: $build/$target.log)" >&2
        exit 1
    fi
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::new_units_added)' "$build/$target.log" || true
done
echo "fuzz: no crash"
