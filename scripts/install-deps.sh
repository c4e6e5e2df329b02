#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orbiview need, skipping those
# already present. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake g++ clang make pkg-config
  libjpeg62-turbo-dev libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libx11-dev
  # end-to-end tests: a virtual display, input and window tools, a window manager
  xvfb xauth xdotool x11-utils xfonts-base matchbox-window-manager libjpeg-turbo-progs
  # measuring tools: synthetic input for the input latency
  libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
