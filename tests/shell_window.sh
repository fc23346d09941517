#!/bin/sh
# Runs the game in a virtual X server for a second, starts a second copy (which must end at once
# with 0), then asks the first to close (SDL turns SIGTERM into a quit) and expects 0 from it too.
exe=$1
# Without xvfb-run: skipped (77), failed on CI.
command -v xvfb-run >/dev/null 2>&1 || exec sh "$(dirname "$0")/support/missing.sh" xvfb-run
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$0" & pid=$!
  sleep 1
  kill -0 $pid 2>/dev/null || { echo "the game ended before a second passed"; exit 1; }
  timeout 10 "$0"; second=$?
  [ $second -eq 0 ] || { echo "second copy ended with $second"; kill $pid; exit 1; }
  kill -0 $pid 2>/dev/null || { echo "the first copy went away"; exit 1; }
  kill -TERM $pid
  wait $pid; first=$?
  [ $first -eq 0 ] || { echo "the game ended with $first"; exit 1; }
  echo "window run: ok"
' "$exe"
