#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, with apt-get as root
# or through sudo. Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  libfreetype-dev fonts-dejavu-core
  libogg-dev libvorbis-dev
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev xvfb xauth x11-apps imagemagick
  clang libclang-rt-14-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and this user is not root and has no sudo. Either run" >&2
    echo "  su -c 'bash scripts/setup.sh'" >&2
    echo "or ask the machine's administrator to run" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing (with ${SUDO:-root}): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
