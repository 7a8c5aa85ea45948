#!/usr/bin/env bash
# Times the video road's hostile inputs (bench/hostile_video_bench.cpp) with the frame decoder and
# the AVI fix-up of a base revision (default: main) and of the working tree, one after the other.
# Usage: bench/hostile_video_bench.sh [BASE_REVISION]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-main}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/base"
git archive "$base" src | tar -x -C "$work/base"
libs=$(pkg-config --cflags --libs libjpeg libpng zlib)
build() {  # build OUT SRC_DIR [FLAGS...]
  local out=$1 src=$2
  shift 2
  g++ -std=c++20 -O2 "$@" -I"$src" -Itests/native bench/hostile_video_bench.cpp \
    "$src/video/frame_image.cpp" "$src/video/avi_timing.cpp" "$src/platform/linux/files.cpp" \
    tests/native/video/test_images.cpp $libs -o "$out"
}
# The base's fix-up takes a path, the working tree's a descriptor.
build "$work/base-bench" "$work/base/src" -DGIRANDEL_BENCH_FIX_UP_BY_PATH
build "$work/tree-bench" src
echo "== base ($base)"
"$work/base-bench"
echo "== working tree"
"$work/tree-bench"
