#!/bin/sh
# Sets up a fresh machine, builds, and runs the program's main job on the
# example experiment: until the main window is in, the command-line companion
# checks the example and prints its summary.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
example=resources/Exemples/Reaction.tvl
build/bin/tavilo-cli check "$example"
build/bin/tavilo-cli summary "$example"
