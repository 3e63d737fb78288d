#!/usr/bin/env bash
# Installs what running needs, builds the program (no tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBRONTEL_TESTS=OFF
# The program and the database beside it; nothing else.
cmake --build build -j"$(nproc)" --target brontel factory_database
exec build/brontel
