#!/bin/sh
# Sets up a fresh machine, builds, and runs every test. Exits non-zero on any
# failure.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
