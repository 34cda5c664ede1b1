#!/bin/sh
# Writes the golden simulation sources (NAME.PAS) from the documents beside
# them (NAME.tvl, first trial type) with tavilo-cli simulation-source, the
# root directory written as /RACINE/. Review every change by eye against the
# generation rules before committing it.
#
#     make-golden.sh build/bin/tavilo-cli
set -eu
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for document in "$here"/*.tvl; do
    name=$(basename "$document" .tvl)
    trialType=$(sed -n 's/.*<ST NOM="\([^"]*\)".*/\1/p' "$document" | head -n 1)
    "$cli" --config "$work/Tavilo2.ini" --set Repertoires.RepRacine=/RACINE/ \
        --set "Repertoires.RepFichiersInf=$here/../Inf/" \
        simulation-source "$document" "$trialType" "$here/$name.PAS"
done
