#!/usr/bin/env bash
# Builds the database loader's fuzz target (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ and runs it on a corpus that
# starts from the factory file. Arguments go to libFuzzer; without any it runs
# for ten minutes and a bit. A crash leaves its input as build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz
cmake --build --preset fuzz -j2

corpus=build-fuzz/corpus/refdb
mkdir -p "$corpus"
# The factory file is a seed; the sanitizers must stay quiet while writing it.
build-fuzz/refdb/write_factory_db "$corpus/factory.btl"

[ $# -eq 0 ] && set -- -max_total_time=620
cd build-fuzz
exec refdb/refdb_loader_fuzzer -dict=../refdb/fuzz/loader.dict -max_len=8192 corpus/refdb "$@"
