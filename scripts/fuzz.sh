#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs the project file
# reader's target for SECONDS (default 300) on the sample bases and a dictionary of the
# format. Findings land in build-fuzz/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-300}
BUILD=build-fuzz
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DORVX_FUZZ=ON -DORVX_BUILD_GUI=OFF -DORVX_BUILD_TESTS=OFF -DORVX_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j 2 --target fuzz-project-file
CORPUS="$BUILD/fuzz/corpus"
FINDINGS="$BUILD/fuzz/findings"
mkdir -p "$CORPUS" "$FINDINGS"
cp -n resources/Data/*.ekb "$CORPUS"/ 2>/dev/null || true
exec "$BUILD/fuzz/fuzz-project-file" "$CORPUS" -dict=tests/fuzz/ekb.dict -max_len=65536 \
  -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$FINDINGS/" -print_final_stats=1
