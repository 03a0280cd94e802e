#!/usr/bin/env bash
# Installs what running needs, builds the programs alone (no tests, no
# benchmarks) in build-run/, and starts the saver; arguments go to zeplo.
# ./test.sh installs, builds and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZPM_BUILD_TESTS=OFF \
  -DZPM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j "${JOBS:-$(nproc)}"
ZPM_BUILD_DIR=build-run exec ./scripts/run-saver.sh "$@"
