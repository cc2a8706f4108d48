#!/usr/bin/env bash
# Builds and runs the benchmarks. Each says what it compares, runs our code and its baseline
# interleaved in the same run, and prints min and median of both and the ratio of the medians.
# Installs the baselines' packages first. The machine should be otherwise idle.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --bench
./scripts/build.sh
BUILD_DIR=${QUILLORA_BUILD_DIR:-build}
for b in "$BUILD_DIR"/bench/bench_*; do
  [[ -x "$b" && -f "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b"
done

# One service instance against two behind nginx on one PostgreSQL server.
echo "== instances"
bench/instances.sh "$BUILD_DIR/service/quillora-service"
# The fuzzers for millions of executions each: executions and crashes per harness.
echo "== fuzzers"
QUILLORA_FUZZ_RUNS=${QUILLORA_FUZZ_RUNS:-2000000} ./scripts/fuzz.sh
