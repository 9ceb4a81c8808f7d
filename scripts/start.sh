#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvex on the bundled sample bases.
# Without a display the program runs off screen, prints what it opened and a picture
# of its window, and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
PROGRAM=build/program
shopt -s nullglob
samples=("$PROGRAM"/Data/*.ekb)
exec "$PROGRAM/ORVX" "${samples[@]}" "$@"
