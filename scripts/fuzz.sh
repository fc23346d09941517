#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build-fuzz, makes their seeds and runs each
# for a bounded time at the lowest priority, CMAKE_BUILD_PARALLEL_LEVEL (4) at a time, each from
# its corpus in build-fuzz/corpus/NAME; an input that runs longer than FUZZ_TIMEOUT (10) seconds
# counts as a failure.
#   fuzz.sh [SECONDS] [NAME...]   (default 20 per target, every target; 0 builds and seeds only)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
only=("$@")
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFEN_FUZZ=ON -DFEN_SANITIZE=ON -DFEN_BUILD_TESTS=OFF -DFEN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"

# Seeds: small archives made by the archive writer.
seeds=build-fuzz/seeds/rez
rm -rf "$seeds" build-fuzz/seed-src
mkdir -p "$seeds" build-fuzz/seed-src/info build-fuzz/seed-src/game/images
printf '[BUILD]\nVERSION_SUFFIX=fen\n' > build-fuzz/seed-src/info/build.fif
printf 'png' > build-fuzz/seed-src/game/images/icon_1.png
build-fuzz/tools/rezwriter "$seeds/two.rez" build-fuzz/seed-src
mkdir -p build-fuzz/seed-one/info && cp build-fuzz/seed-src/info/build.fif build-fuzz/seed-one/info/
build-fuzz/tools/rezwriter "$seeds/one.rez" build-fuzz/seed-one

# Seeds of the sound readers: a WAVE and an Ogg item made by the content builder.
mkdir -p build-fuzz/seed-sound build-fuzz/seeds/wav build-fuzz/seeds/ogg
printf '[recipe]\nkind=sound\nlength=60\n[voice]\nwave=sine\nfreq=880\n' > build-fuzz/seed-sound/tone.wav.recipe
printf '[recipe]\nkind=sound\nformat=ogg\nlength=60\nquality=0\n[voice]\nwave=noise\n' \
  > build-fuzz/seed-sound/noise.ogg.recipe
build-fuzz/tools/contentbuild build-fuzz/seed-sound build-fuzz/seed-sound-out
cp build-fuzz/seed-sound-out/tone.wav build-fuzz/seeds/wav/
cp build-fuzz/seed-sound-out/noise.ogg build-fuzz/seeds/ogg/

# Image seeds: a few of the PNG suite's files, small pictures in the other formats when
# ImageMagick is there, and one PID of each encoding.
img=build-fuzz/seeds
mkdir -p "$img/png" "$img/bmp" "$img/pcx" "$img/tga" "$img/jpeg" "$img/jp2" "$img/pid"
cp tests/fixtures/pngsuite/png/*.png "$img/png/"
if command -v convert >/dev/null; then
  convert -size 14x7 gradient:red-blue "$img/bmp/g24.bmp" || true
  convert -size 14x7 gradient:red-blue -type palette BMP3:"$img/bmp/g8.bmp" || true
  convert -size 14x7 gradient:red-blue "$img/pcx/g24.pcx" || true
  convert -size 14x7 gradient:red-blue -type palette "$img/pcx/g8.pcx" || true
  convert -size 14x7 gradient:red-blue -compress RLE "$img/tga/rle.tga" || true
  convert -size 14x7 gradient:red-blue "$img/tga/raw.tga" || true
  convert -size 14x7 gradient:red-blue "$img/jpeg/g.jpg" || true
  convert -size 14x7 gradient:red-blue "$img/jp2/g.jp2" || true
  convert -size 14x7 gradient:red-blue "$img/jp2/g.j2k" || true
fi
# PID header: flags, width 4, height 2; then the run-length rows, or PCX runs of the 8 indices.
printf '\x00\x00\x00\x00\x21\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x81\x02\x01\x02\x81\x04\x03\x04\x05\x06' > "$img/pid/rle.pid"
printf '\x00\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\xc8\x07' > "$img/pid/pcx.pid"

# Animation seeds: the global animations and one step with a sound list, made by the content builder.
mkdir -p build-fuzz/seed-ani build-fuzz/seeds/ani
cp data/archive/game/anis/*.ani.recipe build-fuzz/seed-ani/
printf '[recipe]\nkind=anim\nname=S\n[step]\naction=set\nvalue=2\nwait=3\nframes=true\nsounds=GAME_A GAME_B\n[step]\ncontinue=step1\n' \
  > build-fuzz/seed-ani/sounds.ani.recipe
build-fuzz/tools/contentbuild build-fuzz/seed-ani build-fuzz/seed-ani-out
cp build-fuzz/seed-ani-out/*.ani build-fuzz/seeds/ani/

# Seeds of the image-meta scripts.
mkdir -p build-fuzz/seeds/fim
printf 'FIM 1.0\nstartsize 8 8\nfill 255 0 0 1 1 6 6\ndraw PIC.TGA -2 5 true true true 0 0 3 3\ntranslate 3 -2 0 0 7 7 1 2 3 40\n' \
  > build-fuzz/seeds/fim/draw.fim
printf 'FIM 1.0\nstartimage OTHER.FIM\ncreatemask\ncomputemaskfromcolor 1 2 3 0 0 0 1 0 2 0 0 0\ngamma 900\nrotate 45000\n' \
  > build-fuzz/seeds/fim/nest.fim

# Seeds of the game's own files: saved games and server replies from its encoders, info files,
# texts, recolour tables and image scripts from data/, fonts from the built content (two bytes
# of drawing choices first), and small settings, registry, character-map and input texts.
seeds=build-fuzz/seeds
rm -rf "$seeds/savegame" "$seeds/savedata" "$seeds/world" "$seeds/server"
build-fuzz/fuzz/seedgen "$seeds"
mkdir -p "$seeds/info" "$seeds/langtext" "$seeds/tables" "$seeds/fim" "$seeds/font" "$seeds/settings" \
  "$seeds/registry" "$seeds/inputscript"
cp data/archive/info/*.fif "$seeds/info/"
printf '[[startup]]\n[startup]\nnowindowmenu=true\nDataPathSubName=Fen\\moor\n[[other]]\n[x]\na=1\n' \
  > "$seeds/info/blocks.fif"
cp data/archive/info/lang-english.fif data/archive/info/localize.fif "$seeds/langtext/"
printf '[string]\nID=A\nval=%%s has %%i coins, %%5.2f%%%%\n[string]\nID=B\nval=%%I64d %%lld %%hhx %%c %%n\n' \
  > "$seeds/langtext/formats.fif"
cp data/archive/info/recolor.fif "$seeds/tables/"
printf '0x0041,0x00C4\n0x00e9 , 0x0065\n65,66\n0xFFFF,0x0000\n' > "$seeds/tables/charmap.txt"
find data/archive -name '*.fim' | while read -r f; do cp "$f" "$seeds/fim/$(echo "${f#data/archive/}" | tr / _)"; done
for f in build-fuzz/data/stage/fonts/*.ttf; do
  { printf '\x05\x0c'; cat "$f"; } > "$seeds/font/$(basename "$f")"
done
printf '[Options]\nMusicVolume=80\nEffectsVolume = 0x20 \nFullScreen=1\n\n[Users]\nNumUsers=2\nUser0=Tess\n; note\n[Scores]\nrow=a=b\n' \
  > "$seeds/settings/game.ini"
printf '[Software\\Fenmoor\\Gablestone5]\nVersion=1:v1.1\nWord=4:04030201\nOdd\\ename=1:a\\nb\\0c\n[]\nTop=3:00ff\n' \
  > "$seeds/registry/registry.dat"
printf '# frames and events\n12 key down VK_RETURN\n5 mouse click 512 384 right\n5 mouse move 0 65535\n30 key press f5\n40 char space\n42 text hello world\n43 command 40002 7\n44 focus out\n45 answer IDYES\n50 close\n' \
  > "$seeds/inputscript/play.txt"

[ "$seconds" -gt 0 ] || exit 0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
mkdir -p build-fuzz/logs build-fuzz/artifacts
status=0
run() {
  local f=$1 name=${1##*/fuzz_} len=8192
  # Whole fonts, whole saved-game files (a byte of form and 210000 bytes) and whole saved data.
  case $name in
    font) len=1048576 ;;
    savegame) len=210017 ;;
    savedata) len=104952 ;;
  esac
  local corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  [ -d "build-fuzz/seeds/$name" ] && cp -n "build-fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  nice -n 19 "$f" -max_total_time="$seconds" -max_len="$len" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=1024 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$name-" "$corpus" > "build-fuzz/logs/$name.log" 2>&1
}
names=()
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" ${f##*/fuzz_} "* ]]; then continue; fi
  names+=("$f")
done
pids=()
for f in "${names[@]}"; do
  run "$f" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for f in "${names[@]}"; do
  name=${f##*/fuzz_}
  echo "== fuzz $name (${seconds}s) =="
  tail -n 12 "build-fuzz/logs/$name.log"
done
exit $status
