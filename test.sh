#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in build/, then
# again under AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
# and under ThreadSanitizer in build-tsan/, then a short fuzzing run of each
# libFuzzer target (scripts/fuzz.sh).  Compiler warnings are errors in every
# build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

echo "== build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZPM_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build -j "$jobs" --timeout 300

echo "== build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZPM_SANITIZE=ON -DZPM_BUILD_BENCHMARKS=OFF \
  -DZPM_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
echo "== tests under ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 600

echo "== build (TSan)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZPM_TSAN=ON -DZPM_BUILD_BENCHMARKS=OFF \
  -DZPM_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs"
echo "== tests under TSan"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan -j "$jobs" --timeout 600

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  ./scripts/fuzz.sh
fi
echo "== all tests passed"
