#!/bin/sh
# A first start (the settings say full screen) on an X server with no window manager, larger than
# the frame: the frame must fill the screen's width, centred between black bands, whole to its
# bottom row. A shot of the screen is taken once the level is up.
exe=$1
command -v xvfb-run >/dev/null 2>&1 || exec sh "$(dirname "$0")/support/missing.sh" xvfb-run
command -v xwd >/dev/null 2>&1 || exec sh "$(dirname "$0")/support/missing.sh" xwd
command -v convert >/dev/null 2>&1 || exec sh "$(dirname "$0")/support/missing.sh" convert
work=$2
rm -rf "$work" && mkdir -p "$work/xdg" || exit 1
printf '900 close\n' > "$work/script.txt"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  exe=$0 work=$1
  XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy "$exe" --input "$work/script.txt" -level 4 & pid=$!
  sleep 6
  xwd -root -silent | convert xwd:- "$work/screen.png" || { kill $pid; exit 1; }
  wait $pid || { echo "the game ended badly"; exit 1; }
  grep -q "^FullScreen=1" "$work/xdg/Fenmoor/Gablestone5/Gablestone5.ini" || { echo "not a full-screen start"; exit 1; }
  px() { convert "$work/screen.png" -format "%[fx:int(255*(r+g+b)/3)]" -crop "1x1+$1+$2" +repage info:; }
  # 1024x768 scaled to 1280x960: bands of 32 rows above and below.
  fail=0
  for p in "640 8" "640 1016"; do
    set -- $p; [ "$(px $1 $2)" -lt 8 ] || { echo "not black at $1,$2 (the band)"; fail=1; }
  done
  for p in "640 40" "10 500" "1270 500" "640 985"; do
    set -- $p; [ "$(px $1 $2)" -ge 8 ] || { echo "black at $1,$2: the frame does not cover it"; fail=1; }
  done
  [ $fail -eq 0 ] && echo "full screen on a bare X server: ok"
  exit $fail
' "$exe" "$work"
