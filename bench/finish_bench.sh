#!/usr/bin/env bash
# The finish of AVI and WebM sessions after a recording's appends (bench/session_finish_bench.cpp),
# with the sessions of a base revision (default: main) and of the working tree, one after the
# other for each case, on the cores CORES names (default: all).
#   bench/finish_bench.sh [BASE_REVISION]   (CASES="msvc:1280:720:10 ..." CORES=4,5)
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-main}
cores=${CORES:-0-$(($(nproc) - 1))}
cases=${CASES:-msvc:1280:720:10 msvc:1920:1080:60 x264vfw:1280:720:10 webm:1280:720:10}
jobs=${JOBS:-2}
out=build/finish-bench
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The base gets the same bench program and target; its sources stay where its build saw them.
rm -rf "$out/base-src"
mkdir -p "$out/base-src"
git archive "$base" src tests bench ui/package.json | tar -x -C "$out/base-src"
mkdir -p "$out/base-src/bench"
cp bench/session_finish_bench.cpp bench/video_bench_support.h "$out/base-src/bench/"
if ! grep -q girandel_session_finish_bench "$out/base-src/tests/native/CMakeLists.txt"; then
  cat >>"$out/base-src/tests/native/CMakeLists.txt" <<'CMAKE'
add_executable(girandel_session_finish_bench EXCLUDE_FROM_ALL
               ${CMAKE_CURRENT_SOURCE_DIR}/../../bench/session_finish_bench.cpp)
target_link_libraries(girandel_session_finish_bench PRIVATE girandel_app girandel_platform_ffmpeg)
CMAKE
fi
for side in base tree; do
  src=src
  [ "$side" = base ] && src="$out/base-src/src"
  cmake -S "$src" -B "$out/$side" -DCMAKE_BUILD_TYPE=Release >/dev/null
  taskset -c "$cores" cmake --build "$out/$side" -j"$jobs" --target girandel_session_finish_bench >/dev/null
done

# A moving test picture at each size, JPEG as the page sends it.
for size in $(for c in $cases; do echo "$c" | cut -d: -f2,3; done | sort -u); do
  dir="$work/frames-${size/:/x}"
  mkdir -p "$dir"
  ffmpeg -v error -f lavfi -i "testsrc2=size=${size/:/x}:rate=30" -frames:v 300 -q:v 3 "$dir/%04d.jpg"
done

echo "cores $cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for c in $cases; do
  IFS=: read -r encoder width height seconds <<<"$c"
  for side in base tree; do
    result=$(taskset -c "$cores" "$out/$side/tests/girandel_session_finish_bench" "$encoder" "$width" \
      "$height" "$seconds" "$work/frames-${width}x${height}" "$work/out-$side.$([ "$encoder" = webm ] && echo webm || echo avi)")
    echo "$side $result"
  done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
