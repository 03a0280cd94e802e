#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (ZPM_BUILD_FUZZERS)
# and runs each for a few seconds from its seeds: the bitmap file reader
# (fuzz/corpus), the profile's text form (fuzz/corpus-profile: what it
# writes must read back the same) and the host's command line
# (fuzz/corpus-cmdline).  Any crash, sanitizer report, out-of-bounds read or
# broken round trip fails the run.  FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
out=build-fuzz
cxx=${CLANGXX:-clang++}
cc=${CLANG:-clang}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz.sh: $cxx not found" >&2
  exit 1
fi
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DZPM_BUILD_FUZZERS=ON -DZPM_BUILD_TESTS=OFF -DZPM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out" --target bitmap_fuzz profile_fuzz cmdline_fuzz

# fuzz TARGET SEEDS MAX_LEN
fuzz() {
  local target=$1 seeds=$2 maxlen=$3
  mkdir -p "$out/corpus-$target"
  cp -n "$seeds"/* "$out/corpus-$target/" 2>/dev/null || true
  "$out/fuzz/$target" -max_total_time="$seconds" -max_len="$maxlen" -seed=1 "$out/corpus-$target" \
    2>"$out/$target.log" || {
    tail -40 "$out/$target.log" >&2
    exit 1
  }
  echo "$target: $(tail -1 "$out/$target.log")"
}
fuzz bitmap_fuzz fuzz/corpus 4096
fuzz profile_fuzz fuzz/corpus-profile 4096
fuzz cmdline_fuzz fuzz/corpus-cmdline 512
