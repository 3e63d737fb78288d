#!/usr/bin/env bash
# Installs what is missing, builds (optimised: the tests run whole workloads)
# and runs the whole test suite, windows on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
# Warnings are errors here, so .ci/run (which calls this) keeps the code clean.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBRONTEL_TESTS=ON -DBRONTEL_WERROR=ON
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
