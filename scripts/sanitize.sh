#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, and with ThreadSanitizer in build-tsan/, and runs the logic
# tests and the terminal tests under each. Any finding fails its test.
#   scripts/sanitize.sh            both
#   scripts/sanitize.sh asan|tsan  one of them
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

run() { # <preset>: asan or tsan (CMakePresets.json)
  cmake --preset "$1"
  cmake --build --preset "$1" -j"$(nproc)"
  # The terminal tests are the program's, run by name; everything labelled
  # unit is the logic.
  ctest --preset "$1" -j"$(nproc)" -L unit
  ctest --preset "$1" -R '^terminal_'
}

case "${1:-both}" in
  asan|tsan) run "$1" ;;
  both) run asan; run tsan ;;
  *) echo "usage: $0 [asan|tsan]" >&2; exit 2 ;;
esac
