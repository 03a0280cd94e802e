#!/usr/bin/env bash
# Builds the bitmap file reader with libFuzzer (clang) in build-fuzz/
# (ZPM_BUILD_FUZZERS) and runs it for a few seconds from the seed pictures in
# fuzz/corpus.  Any crash, sanitizer report or out-of-bounds read fails the
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
out=build-fuzz
cxx=${CLANGXX:-clang++}
cc=${CLANG:-clang}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz.sh: $cxx not found" >&2
  exit 1
fi
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DZPM_BUILD_FUZZERS=ON -DZPM_BUILD_TESTS=OFF -DZPM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out" --target bitmap_fuzz
mkdir -p "$out/corpus"
cp -n fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
"$out/fuzz/bitmap_fuzz" -max_total_time="$seconds" -max_len=4096 -seed=1 "$out/corpus" 2>"$out/fuzz.log" || {
  tail -40 "$out/fuzz.log" >&2
  exit 1
}
tail -1 "$out/fuzz.log"
