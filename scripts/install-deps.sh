#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orbiview need, skipping those
# already present. Uses sudo when not run as root.
#   scripts/install-deps.sh [windows]   windows: also the cross compilers and Wine
set -euo pipefail

packages=(
  # build; the -dev packages of libjpeg-turbo, FreeType and SDL2 also pin the versions whose
  # sources scripts/build-deps.sh builds (with dpkg-dev and nasm)
  cmake g++ clang make pkg-config dpkg-dev nasm
  libjpeg62-turbo-dev libsdl2-dev libfreetype-dev libfontconfig1 libpng-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-dejavu-core libx11-dev
  # the fuzz preset: clang's sanitizer and libFuzzer runtimes
  libclang-rt-dev
  # end-to-end tests: a virtual display, input and window tools, window managers (matchbox
  # maximises, openbox keeps sizes and toggles full screen)
  xvfb xauth xdotool x11-utils x11-xserver-utils xfonts-base matchbox-window-manager openbox
  libjpeg-turbo-progs
  # measuring tools: synthetic input for the input latency
  libxtst-dev
  # the installation's tests: the desktop entry's validator, the manual pages' formatter
  desktop-file-utils man-db groff-base
)
# The Windows builds and their tests under Wine (32-bit Wine needs the i386 architecture). Wine
# comes with what it recommends (the X extensions its display driver uses).
windows_packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine wine64 wine32:i386 fonts-wine
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""

# install_missing [apt-get options...] -- PACKAGE...: installs those not installed yet.
install_missing() {
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    updated=""
  fi
  [ -n "$updated" ] || { $sudo apt-get update -q; updated=yes; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${options[@]}" "${missing[@]}"
}

install_missing --no-install-recommends -- "${packages[@]}"
if [ "${1:-}" = windows ]; then
  install_missing -- "${windows_packages[@]}"
fi
