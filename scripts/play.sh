#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DFEN_BUILD_TESTS=OFF -DFEN_BUILD_BENCH=OFF
exec ./build/gablestone5 "$@"
