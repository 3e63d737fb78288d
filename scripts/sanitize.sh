#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, and with ThreadSanitizer in build-tsan/, and runs the logic
# tests and the terminal tests under each. Any finding fails its test.
#   scripts/sanitize.sh            both
#   scripts/sanitize.sh asan|tsan  one of them
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

run() { # <folder> <sanitizers>
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRONTEL_TESTS=ON -DBRONTEL_SANITIZE="$2"
  cmake --build "$1" -j"$(nproc)"
  # The terminal tests are the program's, run by name; everything labelled
  # unit is the logic.
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -j"$(nproc)" -L unit
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -R '^terminal_'
}

# A finding shows the stack where it was made.
export UBSAN_OPTIONS="print_stacktrace=1"
export TSAN_OPTIONS="second_deadlock_stack=1"

case "${1:-both}" in
  asan) run build-asan address,undefined ;;
  tsan) run build-tsan thread ;;
  both) run build-asan address,undefined; run build-tsan thread ;;
  *) echo "usage: $0 [asan|tsan]" >&2; exit 2 ;;
esac
