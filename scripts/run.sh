#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program folder is
# build/bin: PRGVERI.GDB is created there on the first start, beside prg.ini and the templates.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target prg prg-admin -j "$(nproc)"
exec build/bin/prg "$@"
