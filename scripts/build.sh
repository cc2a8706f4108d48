#!/usr/bin/env bash
# Configures and builds everything (client, service, tests, benchmarks) into build/, or into
# $QUILLORA_BUILD_DIR. Arguments are CMake options for the configuration, e.g.
#   QUILLORA_BUILD_DIR=build-asan ./scripts/build.sh -DQUILLORA_SANITIZE=ON
# (QUILLORA_WARNINGS_AS_ERRORS=ON makes a warning in a hand-written source fail the build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLORA_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" || $# -gt 0 ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$BUILD_DIR"
