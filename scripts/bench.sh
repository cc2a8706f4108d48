#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures as a ratio against a baseline measured
# in the same run. Installs the baselines' packages first.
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
