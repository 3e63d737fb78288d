#!/usr/bin/env bash
# Installs what running needs, builds the program (no tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# The program and the database beside it, in build/; nothing else.
cmake --preset release
cmake --build --preset release -j"$(nproc)"
exec build/brontel
