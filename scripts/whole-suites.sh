#!/usr/bin/env bash
# Runs each unit-test program of a build whole, once in its own order and once shuffled, so that a
# test that leans on what an earlier one left behind fails here (ctest runs every test alone).
#   whole-suites.sh [BUILD-DIR] [SEED]    (default: build, a seed from the clock; it is printed)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seed=${2:-$(( $(date +%s) % 99991 + 1 ))}
echo "whole suites: shuffled with --gtest_random_seed=$seed"
out="$build/whole-suites"
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
pids=()
names=()
# The GoogleTest programs, one per source folder (the window programs of tests/xvfb are not among
# them: ctest runs those, and they take their first argument for a folder to write in).
for suite in platform engine game screens ui tools support; do
  exe="$build/tests/test_$suite"
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  for mode in ordered shuffled; do
    args=()
    [ "$mode" = shuffled ] && args=(--gtest_shuffle "--gtest_random_seed=$seed")
    (
      export XDG_DATA_HOME="$out/xdg-$name-$mode" SDL_AUDIODRIVER=dummy
      mkdir -p "$XDG_DATA_HOME"
      cd "$build/tests" && "./$name" "${args[@]}" --gtest_brief=1 >"$out/$name-$mode.log" 2>&1
    ) &
    pids+=($!)
    names+=("$name $mode")
  done
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "FAILED: ${names[$i]} (log: $out/${names[$i]// /-}.log)"
    grep -E '^\[  FAILED  \]' "$out/${names[$i]// /-}.log" | sort -u | head -20
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "whole suites: every program passed whole, in order and shuffled"
exit $failed
