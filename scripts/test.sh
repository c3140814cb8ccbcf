#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/scripts/setup.sh" "$@"

# The independent Parquet reader and writer the interoperability tests compare with, pinned,
# installed into the build tree and run with Debian's node.
if ! command -v npm >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq nodejs npm
fi
interop="$build/parquet_interop"
if [ ! -d "$interop/node_modules/parquet-wasm" ] || [ ! -d "$interop/node_modules/apache-arrow" ]; then
  mkdir -p "$interop"
  [ -f "$interop/package.json" ] || echo '{"name": "parquet-interop", "private": true}' > "$interop/package.json"
  npm install --prefix "$interop" --no-audit --no-fund --save-exact --loglevel=error \
    parquet-wasm@0.8.0 apache-arrow@21.2.0 >/dev/null
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
PYTHONPATH="$build/src/python" BUILD_DIR="$build" /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python"
