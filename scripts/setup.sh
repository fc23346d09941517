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
here="$(cd "$(dirname "$0")" && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  # sudo may be there without this user being allowed to use it without a terminal or password:
  # ask it once, quietly, before trying.
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
  elif command -v sudo >/dev/null && [ -t 0 ]; then
    echo "setup.sh: these Debian packages are missing: ${missing[*]}"
    echo "Installing them with sudo; it may ask for your password."
    SUDO="sudo"
  else
    echo "setup.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and this user is not root and cannot use sudo here. Either run" >&2
    echo "  su -c 'bash $here/setup.sh'" >&2
    echo "or ask the machine's administrator to run" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
fi
echo "Installing (with ${SUDO:-root}): ${missing[*]}"
echo "This downloads and unpacks the packages; it takes a few minutes."
export DEBIAN_FRONTEND=noninteractive
echo "== apt-get update"
$SUDO apt-get update -q
echo "== apt-get install"
# One line a package as it is fetched and set up, so a long install shows that it moves.
$SUDO apt-get install -y -q --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}" |
  grep --line-buffered -E '^(Get:|Setting up|Unpacking|E:)' || true
for p in "${missing[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "setup.sh: $p did not install; see apt-get's messages above." >&2
    exit 1
  fi
done
