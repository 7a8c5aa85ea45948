#!/usr/bin/env bash
# AVI encoding of the same 300 frames at 1920x1080 by the program's road (Base64 JPEG in, file out)
# and by FFmpeg's command-line tool with the same codec and settings, best of three each, in the
# same run; then the resident memory of a 60-second 1080p recording above idle.
#   bench/video_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
cmake -S src -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target girandel_video_bench >/dev/null
bench="$build/tests/girandel_video_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A moving test picture, JPEG as the page sends it.
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v 300 -q:v 2 "$work/%04d.jpg"

now() { date +%s.%N; }
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local t0 t1
    t0=$(now); "$@" >/dev/null; t1=$(now)
    best=$(python3 -c "import sys; a=float('$t1')-float('$t0'); b='$best'; print(min(a,float(b)) if b else a)")
  done
  echo "$best"
}

for encoder in msvc x264vfw; do
  if [ "$encoder" = msvc ]; then
    cli=(-c:v msvideo1 -pix_fmt rgb555le)
  else
    # The program's defaults for x264vfw: preset veryfast, CRF 18, key frame every 250, no B-frames.
    cli=(-c:v libx264 -pix_fmt yuv420p -preset veryfast -crf 18 -g 250 -bf 0)
  fi
  ours=$(best_of_three "$bench" encode "$encoder" "$work" "$work/ours.avi")
  theirs=$(best_of_three ffmpeg -v error -y -framerate 30 -i "$work/%04d.jpg" "${cli[@]}" \
           -fflags +bitexact "$work/cli.avi")
  detail=$("$bench" encode "$encoder" "$work" "$work/ours.avi")
  python3 -c "print(f'$encoder: program {float('$ours'):.2f} s, ffmpeg CLI {float('$theirs'):.2f} s, ratio {float('$ours')/float('$theirs'):.3f}')"
  echo "  per frame: $detail"
done

for encoder in msvc x264vfw; do
  echo "memory, 60 s at 1080p, $encoder: $("$bench" memory "$encoder" "$work" "$work/mem.avi" 60)"
done
