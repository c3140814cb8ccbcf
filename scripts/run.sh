#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the system's main job: the Datalog program given as
# the first argument, or the example program, printing its output predicates.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/examples/closure.dl}"
"$root/scripts/setup.sh"
"$root/build/src/orvlog" -i "$program"
