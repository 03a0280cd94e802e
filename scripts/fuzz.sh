#!/usr/bin/env bash
# Builds the bitmap file reader with libFuzzer (clang) in build-fuzz/ and
# runs it for a few seconds from the seed pictures in fuzz/corpus.  Any
# crash, sanitizer report or out-of-bounds read fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
out=build-fuzz
mkdir -p "$out/corpus"
cxx=${CLANGXX:-clang++}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz.sh: $cxx not found" >&2
  exit 1
fi
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Iplatform fuzz/bitmap_fuzz.cpp platform/gpi/bmpfile.cpp -o "$out/bitmap_fuzz"
cp -n fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
"$out/bitmap_fuzz" -max_total_time="$seconds" -max_len=4096 -seed=1 "$out/corpus" 2>"$out/fuzz.log" || {
  tail -40 "$out/fuzz.log" >&2
  exit 1
}
tail -1 "$out/fuzz.log"
