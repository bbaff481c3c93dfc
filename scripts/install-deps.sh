#!/usr/bin/env bash
# Installs every Debian package the builds and tests need (Debian 12, as root), and the LZO
# sources the native32 and Windows builds compile (Debian's lzo2 source package, in
# /usr/src/lzo2, where cmake/KovraLzo.cmake reads them).
# Does nothing when all of it is installed already (it then reaches no package registry); safe to
# run any number of times.
set -euo pipefail

lzo_source=/usr/src/lzo2
install_lzo_source() { bash "$(dirname "${BASH_SOURCE[0]}")/fetch-lzo-source.sh" "$lzo_source"; }

packages=(
  cmake ninja-build g++                                  # native build
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix    # win64 and win32 builds
  g++-multilib lib32z1-dev qemu-user                     # native32 build, its tests (under qemu-i386 where needed)
  libgtest-dev googletest                                # GoogleTest (built from source for Windows)
  liblzo2-dev dpkg-dev xz-utils                          # LZO (apt-get source lzo2 for Windows)
  wine wine64 xvfb xauth libgl1-mesa-dri                 # running the Windows builds here
  wine32:i386 libgl1-mesa-dri:i386                       # running the win32 build here (i386 added)
  xdotool                                                # keys and mouse for the Windows programs under test
  pulseaudio pulseaudio-utils                            # a null sink that takes Wine's sound at real time
  x11-utils imagemagick                                  # finding and grabbing windows on the virtual screen
  openbox                                                # a window manager for the message box test
  binutils-m68k-linux-gnu crasm                          # 68000 and 6301 test programs
  mtools dosfstools                                      # checking floppy images
  util-linux                                             # setpriv: test runs that file permissions bind, as root too
  zlib1g-dev                                             # deflate reference of the floppy tests
  python3                                                # drawing the resources' artwork
  imagemagick python3-pil sox ffmpeg                     # reading back screenshots, recordings, movies
  clang-14 libclang-rt-14-dev                            # fuzzing
)

# installed PACKAGE: installed for some architecture (dpkg lists one status per architecture).
installed() { dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -x installed >/dev/null; }

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  install_lzo_source
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages: ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
exec 9>"${TMPDIR:-/tmp}/kovra-apt.lock" # one of our apt runs at a time
flock -w 1800 9
# wine32's architecture; apt-get update then reads its package lists too.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
  -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
exec 9>&- # the source fetch takes the same lock
install_lzo_source
echo "install-deps: done"
