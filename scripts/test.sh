#!/usr/bin/env bash
# Sets up the machine, builds everything with the tests in build/ and runs them.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL limit the jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DFEN_BUILD_TESTS=ON -DFEN_BUILD_BENCH=ON -DFEN_SANITIZE=OFF -DFEN_TSAN=OFF -DFEN_FUZZ=OFF
ctest --test-dir build --no-tests=error --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
