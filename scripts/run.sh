#!/bin/sh
# Sets up, builds and starts Tavilo2 on the user's own copy of the example
# experiment. Extra arguments go to the program after the document path
# (for instance "TEST 1" or "EXEC").
#
# The example is copied once into $TAVILO_MANIPS/Exemples (default
# ~/MANIPS2/Exemples): edits stay out of the repository and the next build
# does not overwrite them.
set -eu
cd "$(dirname "$0")/.."

# Set up and build first, so that a headless machine has xvfb-run afterwards.
./scripts/setup.sh
./scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot be shown." >&2
    echo "run: on a machine without a screen, try: xvfb-run ./scripts/run.sh" >&2
    exit 1
fi


manips="${TAVILO_MANIPS:-$HOME/MANIPS2}"
example="$manips/Exemples/Reaction.tvl"
if [ ! -f "$example" ]; then
    mkdir -p "$manips/Exemples"
    cp resources/Exemples/Reaction.tvl "$example"
    echo "run: example copied to $example"
fi
# The example's stimulus files lie beside it.
for data in resources/Exemples/*.dat; do
    [ -f "$manips/Exemples/$(basename "$data")" ] || cp "$data" "$manips/Exemples/"
done

exec ./build/bin/Tavilo2 "$example" "$@"
