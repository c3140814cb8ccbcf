#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the system's main job.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/build/src/orvlog" -i "$root/examples/closure.dl"
