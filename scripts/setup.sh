#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones) and builds
# the project into build/ (or $BUILD_DIR) with the extra CMake arguments given.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ bison flex libcli11-dev libconcurrentqueue-dev libutf8proc-dev
          uuid-dev libzstd-dev libsnappy-dev zlib1g-dev libthrift-dev thrift-compiler pybind11-dev
          python3-dev python3-numpy python3-pandas python3-pytest googletest libgtest-dev
          libbenchmark-dev)

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
