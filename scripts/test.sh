#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/scripts/setup.sh" "$@"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
PYTHONPATH="$build/src/python" BUILD_DIR="$build" /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python"
