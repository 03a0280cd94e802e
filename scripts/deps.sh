#!/usr/bin/env bash
# Installs the Debian packages Zeplo needs: with --run only what building and
# running the programs takes (./run.sh); otherwise also what the tests, the
# benchmarks and the fuzzer take (./test.sh).  As root it runs apt-get;
# otherwise it prints the one line to run and fails.
set -euo pipefail

RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libx11-dev libxi-dev libxfixes-dev libxext-dev libxrandr-dev libxss-dev libsystemd-dev dbus-daemon dbus-bin libglib2.0-bin
  libpng-dev libgif-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
)
TEST_PACKAGES=(
  clang llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps x11-xserver-utils
  man-db desktop-file-utils systemd
)

PACKAGES=("${RUN_PACKAGES[@]}")
[ "${1:-}" = "--run" ] || PACKAGES+=("${TEST_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
