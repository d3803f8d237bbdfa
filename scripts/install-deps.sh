#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those still missing; as root or through
# sudo. Usage: install-deps.sh [linux|win32|web|all|bench]  (bench: what `make bench` needs, not part of all)
set -euo pipefail
what=${1:-all}

# The Linux build carries its font (assets/fonts); the Win32 build's tests see Wine's own fonts (fonts-wine:
# MS Sans Serif, Tahoma) and the stand-ins of Arial, Times New Roman and Courier New (fonts-liberation2).
linux=(cmake ninja-build g++ qt6-base-dev libgl-dev libfontconfig-dev libx11-dev libgtest-dev xvfb xauth imagemagick desktop-file-utils appstream dpkg-dev lintian
       strace xdotool clang libclang-rt-14-dev  # the files-and-connections check; the fuzz targets (libFuzzer)
       libstb-dev devscripts x11-utils libxtst-dev libxi-dev libxfixes-dev  # the PNG writer; hardening-check; xprop for the window class; XTest and XInput for the outside random user; new owners of the clipboard
       dbus-daemon at-spi2-core python3-pyatspi openbox weston qt6-wayland)  # the screen-reader test, on X11 and Wayland
win32=(cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-i686-posix googletest wine wine32:i386 fonts-wine fonts-liberation2
       xvfb xauth xdotool openbox libimage-exiftool-perl binutils-mingw-w64-i686 imagemagick
       libstb-dev wixl msitools python3 x11-utils)  # the PNG writer; the MSI packages, their tables read back, their codes set; xprop
# The browser build (Emscripten with its own clang, lld and binaryen) and Chromium that the tests drive; the
# site's font cut with fontTools, its loader minified with terser, its .br copies written with brotli.
web=(cmake ninja-build g++ emscripten nodejs node-acorn fonts-liberation2 python3 python3-fonttools python3-brotli terser
     chromium libgtest-dev zlib1g-dev)
bench=(cmake ninja-build g++ qt6-base-dev libgl-dev libfontconfig-dev libx11-dev libxtst-dev libxdamage-dev xvfb fonts-liberation2
       g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 fonts-wine openbox)
# The Debian source package (dpkg-buildpackage, debhelper, the Build-Depends of debian/control), lintian,
# the MSI checks (msitools reads the tables of the installer) and the Windows build for the zip and MSI.
packaging=("${linux[@]}" "${win32[@]}" debhelper dpkg-dev fakeroot lintian msitools xz-utils git)

case $what in
    linux) wanted=("${linux[@]}") ;;
    win32) wanted=("${win32[@]}") ;;
    web) wanted=("${web[@]}") ;;
    all) wanted=("${linux[@]}" "${win32[@]}" "${web[@]}") ;;
    bench) wanted=("${bench[@]}") ;;
    packaging) wanted=("${packaging[@]}") ;;
    *) echo "usage: $0 [linux|win32|web|all|bench|packaging]" >&2; exit 2 ;;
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
