#!/usr/bin/env bash
# cmake --install into a fresh prefix writes the expected files and nothing else, and the
# installed programs work from there: the installed orbiview-pack packs the installed viewer
# (unchanged by the installation, or its offset slot would not hold its size) into a player file
# whose record it reads back.
#   install.sh BUILD_DIR SAMPLE.jpg
set -euo pipefail
build=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
expected="bin/orbiview
bin/orbiview-pack
bin/orbiview-render
share/applications/orbiview.desktop
share/icons/hicolor/48x48/apps/orbiview.png
share/icons/hicolor/scalable/apps/orbiview.svg
share/man/man1/orbiview-pack.1
share/man/man1/orbiview-render.1
share/man/man1/orbiview.1"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") || true
  exit 1
fi
for program in orbiview orbiview-pack orbiview-render; do
  [ -x "$prefix/bin/$program" ] || { echo "bin/$program is not executable"; exit 1; }
done
cmp "$build/bin/orbiview" "$prefix/bin/orbiview"

"$prefix/bin/orbiview-pack" --title "Installed" "$sample" -o "$work/player"
"$prefix/bin/orbiview-pack" --info "$work/player" | grep -qx "title = Installed"
