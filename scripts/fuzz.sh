#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build-fuzz and runs each for a bounded time.
#   fuzz.sh [SECONDS]   (default 20 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/build.sh build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFEN_FUZZ=ON -DFEN_SANITIZE=ON -DFEN_BUILD_TESTS=OFF -DFEN_BUILD_BENCH=OFF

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
for f in basn2c08 basn3p04 basn6a08 basi0g16 tbrn2c08 s09n3p02; do
  cp "tests/fixtures/pngsuite/png/$f.png" "$img/png/"
done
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

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=${f##*/fuzz_}
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  [ -d "build-fuzz/seeds/$name" ] && cp -n "build-fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz $name (${seconds}s) =="
  "$f" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
done
