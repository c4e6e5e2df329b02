#!/usr/bin/env bash
# Builds one preset (default: "default") and runs every test of it.
#   scripts/test.sh [default|asan|tsan|fuzz|mingw64|mingw32]
# fuzz builds the libFuzzer targets with clang and runs each for a short while (tests/fuzz).
# The Windows presets run their tests under Wine; their end-to-end tests take the Linux tools
# (orbiview-pack, orbiview-render, the screenshot helpers) from the default build, built first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
case "$preset" in
  mingw*)
    scripts/install-deps.sh windows
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$(nproc)"
    ;;
  *) scripts/install-deps.sh ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
