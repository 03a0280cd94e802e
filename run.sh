#!/usr/bin/env bash
# Installs what is missing, builds, and runs what there is.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/bin/zeplo ]; then
  exec ./scripts/run-saver.sh "$@"
fi
echo "Built:"; ls build/bin build/lib/zeplo 2>/dev/null || true
