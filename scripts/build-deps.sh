#!/usr/bin/env bash
# Builds the libraries that the stand-alone players link statically, from Debian's own source
# packages, into build/deps/TARGET (include/, lib/, lib/pkgconfig/):
#   linux    libjpeg-turbo, FreeType, SDL2 (video only, its X11 and Wayland libraries loaded at
#            run time)
#   mingw64  libjpeg-turbo, FreeType, zlib, libpng and GoogleTest for 64-bit Windows
#   mingw32  the same for 32-bit Windows
#   fuzz     libjpeg-turbo alone, built with clang for libFuzzer's coverage and AddressSanitizer,
#            so that the fuzz targets see into the decoder (the fuzz preset takes the rest from
#            linux)
# libjpeg-turbo, FreeType and SDL2 are pinned to the versions of the Linux -dev packages
# installed, so that every build decodes a JPEG to the same bits and draws the same glyphs.
# Sources are fetched once into build/deps/src with a private apt configuration; nothing else is
# downloaded and the system's apt sources are left as they are.
#   scripts/build-deps.sh TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

target="${1:?usage: scripts/build-deps.sh linux|mingw64|mingw32|fuzz}"
extra_flags=""
case "$target" in
  linux) toolchain="" ;;
  mingw64|mingw32) toolchain="$root/cmake/toolchains/$target.cmake" ;;
  fuzz)
    toolchain=""
    export CC=clang CXX=clang++
    # No UndefinedBehaviorSanitizer: the decoder's deliberate shifts of negative values would
    # stop every run.
    extra_flags="-g -fsanitize=fuzzer-no-link,address"
    ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

deps="$root/build/deps"
prefix="$deps/$target"
sources="$deps/src"
mkdir -p "$deps"

# One build at a time: configures of several build trees may ask for the same target.
exec 9>"$deps/.lock"
flock 9

# The source version of an installed Debian package (the pin).
installed_source() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

pins=(
  "$(installed_source libjpeg62-turbo-dev)"
  "$(installed_source libfreetype-dev)"
  "$(installed_source libsdl2-dev)"
)
# zlib and libpng serve orbiview-render's PNG files only: the release's own version will do.
. /etc/os-release
unpinned=("zlib/$VERSION_CODENAME" "libpng1.6/$VERSION_CODENAME")
# Built again when a pin, this script or the toolchain changes.
recipe=("$0" ${toolchain:+"$toolchain" "$root/cmake/toolchains/mingw.cmake"})
stamp="${pins[*]} ${unpinned[*]} $(cat "${recipe[@]}" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp" ]; then
  exit 0
fi

# Debian's source packages through a private apt configuration: its own source list (deb-src of
# the release the machine runs), lists and cache, under build/deps/apt.
fetch_sources() {
  local apt="$deps/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/etc/preferences.d"
  cat >"$apt/etc/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $VERSION_CODENAME-security main
EOF
  local options=(-o "Dir::Etc::sourcelist=$apt/etc/sources.list" -o "Dir::Etc::sourceparts=-"
                 -o "Dir::Etc::preferencesparts=$apt/etc/preferences.d"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                 -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")
  apt-get -q "${options[@]}" update >/dev/null
  mkdir -p "$sources"
  cd "$sources"
  local package
  for package in "${pins[@]}" "${unpinned[@]}"; do
    local name="${package%%[=/]*}"
    if ! ls -d "$name"-*/ >/dev/null 2>&1; then
      apt-get -q "${options[@]}" source "$package" >/dev/null
    fi
  done
  cd "$root"
}

source_dir() {
  local dir
  dir=$(ls -d "$sources/$1"-*/ | head -n 1)
  echo "${dir%/}"
}

# cmake_configure NAME SOURCE [cmake options...]: configures NAME in its work folder.
cmake_configure() {
  local name=$1 source=$2
  shift 2
  local work="$deps/work/$target/$name"
  rm -rf "$work"
  local toolchain_option=()
  [ -z "$toolchain" ] || toolchain_option=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  echo "Building $name for $target"
  # Each function in a section of its own, so that a program's link keeps only what it calls.
  CFLAGS="-ffunction-sections -fdata-sections $extra_flags" \
  CXXFLAGS="-ffunction-sections -fdata-sections $extra_flags" \
  cmake -S "$source" -B "$work" -G "Unix Makefiles" "${toolchain_option[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF "$@" >"$work.log" 2>&1 ||
    { tail -n 30 "$work.log" >&2; exit 1; }
}

# cmake_build NAME SOURCE [cmake options...]: configures, builds and installs into the prefix.
cmake_build() {
  cmake_configure "$@"
  local work="$deps/work/$target/$1"
  { cmake --build "$work" -j "$(nproc)" && cmake --install "$work"; } >>"$work.log" 2>&1 ||
    { tail -n 30 "$work.log" >&2; exit 1; }
}

# zlib's own install wants its DLL, whose resource script Debian's source leaves out: the static
# library and its two headers alone.
zlib_build() {
  local work="$deps/work/$target/zlib"
  cmake_configure zlib "$(source_dir zlib)"
  cmake --build "$work" -j "$(nproc)" --target zlibstatic >>"$work.log" 2>&1 ||
    { tail -n 30 "$work.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$work/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$(source_dir zlib)/zlib.h" "$work/zconf.h" "$prefix/include/"
}

fetch_sources
rm -rf "$prefix" "$deps/work/$target"
mkdir -p "$prefix" "$deps/work/$target"

# libjpeg-turbo takes its folders as absolute paths only.
cmake_build libjpeg-turbo "$(source_dir libjpeg-turbo)" \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DREQUIRE_SIMD=ON
if [ "$target" = fuzz ]; then
  rm -rf "$deps/work/$target"
  echo "$stamp" >"$prefix/.complete"
  exit 0
fi
# FreeType reads gzip-compressed fonts with zlib: on Linux with the copy in its own source (the
# viewer links no libz), on Windows with the zlib built here, which libpng shares.
freetype_options=(-DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
                  -DFT_DISABLE_BROTLI=ON)
if [ "$target" = linux ]; then
  cmake_build freetype "$(source_dir freetype)" "${freetype_options[@]}" -DFT_DISABLE_ZLIB=ON
  # Video only. X11 and Wayland client libraries are loaded when SDL starts, so that the viewer
  # links none of them and runs where either is present. No D-Bus: the viewer needs none of its
  # services, and SDL would start a session bus for them.
  cmake_build sdl2 "$(source_dir libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_KMSDRM=OFF \
    -DSDL_DIRECTFB=OFF -DSDL_RPI=OFF -DSDL_LIBUDEV=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF \
    -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON \
    -DSDL_WAYLAND_LIBDECOR=OFF
else
  zlib_build
  cmake_build freetype "$(source_dir freetype)" "${freetype_options[@]}" -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_ROOT="$prefix"
  cmake_build libpng "$(source_dir libpng1.6)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_PREFIX_PATH="$prefix"
  # Debian's googletest package ships its source; the Linux build uses the same version.
  cmake_build googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF
fi

rm -rf "$deps/work/$target"
echo "$stamp" >"$prefix/.complete"
