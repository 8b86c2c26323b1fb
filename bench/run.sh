#!/usr/bin/env bash
# Builds the benchmarks, prepares the large demo books when they are missing (once, a few
# minutes), runs every benchmark and writes a summary table: each figure next to its floor
# measured in the same run, and their ratio. The benchmarks across a network (BM_Server...) start a
# private Firebird server of their own, or use the one named by PRG_BENCH_SERVER_DIR and
# PRG_BENCH_SERVER_PORT (a folder and port given to scripts/test-firebird-server.sh start).
#
#   bench/run.sh [extra Google Benchmark options, e.g. --benchmark_filter=Post]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target prg_bench -j "$(nproc)"
mkdir -p build/bench-results
json=build/bench-results/latest.json
build/bin/prg_bench --benchmark_out="$json" --benchmark_out_format=json "$@"
python3 bench/summary.py "$json" | tee build/bench-results/summary.md
