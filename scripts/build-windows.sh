#!/usr/bin/env bash
# Builds the Windows programs (orbiview.exe, orbiview.scr, orbiview-pack.exe, orbiview-render.exe)
# into build/PRESET/bin, and the Linux orbiview-pack that writes Windows player files.
#   scripts/build-windows.sh [mingw64|mingw32]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-mingw64}"
scripts/install-deps.sh windows
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target orbiview-pack
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
