#!/bin/sh
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test there (widget tests offscreen), the fuzz
# corpora replays included. Any error the sanitizers report fails the run.
#
#     scripts/sanitize.sh [ctest arguments...]     e.g. -R document
set -eu
cd "$(dirname "$0")/.."
start=$(date +%s)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVILO_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
cmake --build build-asan --parallel "${SANITIZE_JOBS:-$(nproc)}"
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build-asan --output-on-failure --parallel "${SANITIZE_JOBS:-$(nproc)}" "$@" || status=$?
end=$(date +%s)
echo "sanitize : construction $((built - start)) s, tests $((end - built)) s"
exit $status
