#!/usr/bin/env bash
# AVI encoding of the same 300 frames at 1920x1080 by the program's road (Base64 JPEG in, file out)
# and by FFmpeg's command-line tool with the same codec and settings, best of three each, in the
# same run; then the resident memory of a 60-second 1080p recording above idle.
#   bench/video_bench.sh [BUILD_DIR]     (RUNS=3 ENCODERS="msvc x264vfw" MEMORY_SECONDS=60)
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

runs=${RUNS:-3}
encoders=${ENCODERS:-msvc x264vfw}

for encoder in $encoders; do
  if [ "$encoder" = msvc ]; then
    cli=(-c:v msvideo1 -pix_fmt rgb555le)
  else
    # The program's defaults for x264vfw: preset veryfast, CRF 18, key frame every 250, no
    # B-frames, four threads.
    cli=(-c:v libx264 -pix_fmt yuv420p -preset veryfast -crf 18 -g 250 -bf 0 -threads 4)
  fi
  python3 bench/time_pair.py "$runs" "$encoder" -- "$bench" encode "$encoder" "$work" "$work/ours.avi" \
    -- ffmpeg -v error -y -framerate 30 -i "$work/%04d.jpg" "${cli[@]}" -fflags +bitexact "$work/cli.avi"
  detail=$("$bench" encode "$encoder" "$work" "$work/ours.avi")
  echo "  per frame: $detail"
done

for encoder in $encoders; do
  seconds=${MEMORY_SECONDS:-60}
  echo "memory, $seconds s at 1080p, $encoder: $("$bench" memory "$encoder" "$work" "$work/mem.avi" "$seconds")"
done
