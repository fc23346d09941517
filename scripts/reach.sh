#!/usr/bin/env bash
# The reach report: builds the game with gcov counters in build-reach/, plays every whole-program run
# of the test suite (each test that starts the program: the scripted headless runs and the window
# runs; no unit test), and writes the functions of game/, ui/ and screens/ that none of them ran to
# build-reach/unreached.txt. Fails when one of those is not in tests/reach/unreached.txt, which names
# each function no player can reach and why.
#   reach.sh             CTEST_PARALLEL_LEVEL and CMAKE_BUILD_PARALLEL_LEVEL limit the jobs
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build-reach
start=$SECONDS
cmake -S . -B "$dir" -G Ninja -DFEN_COVERAGE=ON -DFEN_BUILD_TESTS=ON -DFEN_BUILD_BENCH=OFF -DFEN_SANITIZE=OFF \
  -DFEN_TSAN=OFF -DFEN_FUZZ=OFF >/dev/null
# Only the program: the runs need nothing else.
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target gablestone5
built=$SECONDS

# Counters of an earlier report would add to this one.
find "$dir" -name '*.gcda' -delete
runs=$(python3 scripts/reach.py runs "$dir" "$PWD/$dir/gablestone5")
# A run that fails here is a failure of the test suite too, which judges it; the report still counts
# what it reached, so it is told and the report goes on.
ctest --test-dir "$dir" -R "$runs" -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 1800 --output-on-failure \
  >"$dir/reach-runs.log" 2>&1 || echo "reach: some runs failed in the coverage build; see $dir/reach-runs.log" >&2
grep -E "tests passed|Total Test time" "$dir/reach-runs.log" || true
played=$SECONDS

status=0
python3 scripts/reach.py report "$dir" tests/reach/unreached.txt "$dir/unreached.txt" || status=$?
echo "reach: build $((built - start)) s, runs $((played - built)) s, report $((SECONDS - played)) s;" \
  "the unreached functions are in $dir/unreached.txt"
exit $status
