#!/usr/bin/env bash
# Builds Orbiview, packs the bundled sample panorama into a player file and opens it.
#   scripts/run-sample.sh [record options of orbiview-pack]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
player=build/default/husband-hill-player
build/default/bin/orbiview-pack --title "Husband Hill, Mars" "$@" samples/husband-hill.jpg -o "$player"
exec "$player"
