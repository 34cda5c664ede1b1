#!/bin/sh
# Builds in release mode and runs every benchmark; each prints its ratios.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench --parallel "$(nproc)"
for bench in build-bench/bin/*_bench; do
    [ -x "$bench" ] || continue
    echo "=== $(basename "$bench")"
    "$bench"
done
