#!/bin/sh
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer included) in build-fuzz/, then runs each for
# the given number of seconds:
#
#     scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 seconds, every target)
#
# Each target starts from its committed corpus (fuzz/corpus/<target>/, read
# only) and keeps what it finds new in build-fuzz/corpus/<target>/; an input
# that crashes is written to build-fuzz/crashes/<target>/. To keep a find for
# good, copy it into the committed corpus: the test run replays it.
# Prints the executions of each target; exits non-zero when one crashed.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets="$*"
if [ -z "$targets" ]; then
    targets=$(sed -n 's/^tavilo_add_fuzz_target(\([a-z_0-9]*\))/\1/p' fuzz/CMakeLists.txt)
fi

# Warnings are the ordinary build's business (gcc, -Werror): another
# compiler's own warnings must not keep the fuzzers from running.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTAVILO_FUZZ=ON -DTAVILO_WERROR=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
for target in $targets; do
    cmake --build build-fuzz --target "fuzz_$target" --parallel "${FUZZ_JOBS:-2}"
done

status=0
for target in $targets; do
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/crashes/$target"
    log="build-fuzz/fuzz_$target.log"
    if ASAN_OPTIONS=detect_leaks=1 "build-fuzz/bin/fuzz_$target" \
        -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/crashes/$target/" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        outcome="sans défaut"
    else
        outcome="DÉFAUT (voir $log et build-fuzz/crashes/$target/)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$target : ${runs:-?} exécutions en ${seconds} s, $outcome"
done
exit $status
