#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those still missing; as root or through
# sudo. Usage: install-deps.sh [linux|win32|all|bench]  (bench: what `make bench` needs, not part of all)
set -euo pipefail
what=${1:-all}

linux=(cmake ninja-build g++ qt6-base-dev libgl-dev libx11-dev libgtest-dev xvfb xauth fonts-liberation2 imagemagick desktop-file-utils appstream dpkg-dev lintian
       strace xdotool clang libclang-rt-14-dev  # the files-and-connections check; the fuzz targets (libFuzzer)
       libxtst-dev openbox)  # the random user from the outside: XTest, a window manager
win32=(cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-i686-posix googletest wine wine32:i386 fonts-wine fonts-liberation2
       xvfb xauth xdotool openbox libimage-exiftool-perl binutils-mingw-w64-i686 imagemagick)
bench=(cmake ninja-build g++ qt6-base-dev libgl-dev libx11-dev libxtst-dev libxdamage-dev xvfb fonts-liberation2
       g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 fonts-wine)

case $what in
    linux) wanted=("${linux[@]}") ;;
    win32) wanted=("${win32[@]}") ;;
    all) wanted=("${linux[@]}" "${win32[@]}") ;;
    bench) wanted=("${bench[@]}") ;;
    *) echo "usage: $0 [linux|win32|all|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
