#!/usr/bin/env bash
# Sets up the machine, builds the game alone in build-play/ and runs it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build-play -DCMAKE_BUILD_TYPE=Release -DFEN_BUILD_TESTS=OFF -DFEN_BUILD_BENCH=OFF \
  -DFEN_SANITIZE=OFF -DFEN_TSAN=OFF -DFEN_FUZZ=OFF
exec ./build-play/gablestone5 "$@"
