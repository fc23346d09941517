#!/usr/bin/env bash
# Rewrites the golden files in tests/golden from what the tests draw now, then shows what changed.
# Look at every changed picture before committing it: a golden is only as right as its last look.
#   update-goldens.sh [ctest -R pattern]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
# The headless frame runs leave what they drew in a stage folder (each frame's sum and half-size
# picture, and the full frame in full/ to look at); the sums and pictures are copied into tests/golden.
stage="$PWD/build/golden-stage"
rm -rf "$stage"
FEN_UPDATE_GOLDENS=1 FEN_GOLDEN_STAGE="$stage" ctest --test-dir build --no-tests=error \
  -j "${CTEST_PARALLEL_LEVEL:-4}" --timeout 600 ${1:+-R "$1"} >/dev/null || true
if [ -d "$stage" ]; then
  for folder in "$stage"/*/; do
    mkdir -p "tests/golden/$(basename "$folder")"
    cp "$folder"*.png "$folder"*.sum "tests/golden/$(basename "$folder")/"
  done
fi
# A second run without the switch: every golden test must pass against what was just written.
ctest --test-dir build --no-tests=error -j "${CTEST_PARALLEL_LEVEL:-4}" --timeout 600 --output-on-failure \
  ${1:+-R "$1"}
git status --short -- tests/golden
echo "Changed goldens are listed above; view them (git diff --stat tests/golden) before committing."
if [ -d "$stage" ]; then
  echo "A frame golden's .sum is of the full frame: view changed ones full size in $stage/<folder>/full/."
fi
