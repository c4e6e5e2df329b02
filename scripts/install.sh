#!/usr/bin/env bash
# Builds the default preset and installs Orbiview under PREFIX (default ~/.local): the three
# programs in PREFIX/bin, the desktop entry that offers the viewer for JPEG pictures, its icon
# and the manual pages. Then refreshes the desktop's caches where their tools are present, so
# that "Open with Orbiview" shows at once.
#   scripts/install.sh [PREFIX]
set -euo pipefail
prefix="${1:-$HOME/.local}"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
cmake --install build/default --prefix "$prefix"
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$prefix/share/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q "$prefix/share/icons/hicolor" || true
fi
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "Add $prefix/bin to PATH to run orbiview, orbiview-pack and orbiview-render by name." ;;
esac
