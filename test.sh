#!/usr/bin/env bash
# Installs what is missing, builds everything in build-ci/ (optimised: the
# tests run whole workloads) and runs the whole test suite, windows on Qt's
# offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
# Warnings are errors here, so .ci/run (which calls this) keeps the code clean.
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
