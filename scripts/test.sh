#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, beside a throwaway PostgreSQL
# server (scripts/with-postgres.sh). Then the same suite once more,
# built with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (warnings as errors
# there); then the form of the sources (scripts/check-style.sh). Arguments go to both ctest runs
# (e.g. -R service_). QUILLORA_SANITIZE=0 leaves the sanitizer pass out. Then the fuzzers, briefly
# (scripts/fuzz.sh). Every part runs; the
# script fails if any part failed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${QUILLORA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
failed=()

# The tests that run on both databases find a throwaway PostgreSQL server beside them.
./scripts/with-postgres.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@" || failed+=("tests")

if [[ ${QUILLORA_SANITIZE:-1} != 0 ]]; then
  SANITIZE_DIR=${QUILLORA_SANITIZE_DIR:-build-asan}
  if QUILLORA_BUILD_DIR=$SANITIZE_DIR ./scripts/build.sh -DQUILLORA_SANITIZE=ON -DQUILLORA_WARNINGS_AS_ERRORS=ON; then
    # The first finding ends the program with a report; leaks are reported at exit, but for the
    # one Qt itself never frees (tests/lsan.supp).
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
      LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ./scripts/with-postgres.sh ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" "$@" || failed+=("tests under the sanitizers")
  else
    failed+=("sanitizer build")
  fi
fi

# The fuzzers briefly (scripts/bench.sh runs them for millions of executions).
./scripts/fuzz.sh || failed+=("fuzzers")

QUILLORA_BUILD_DIR=$BUILD_DIR ./scripts/check-style.sh || failed+=("style checks")

if [[ ${#failed[@]} -gt 0 ]]; then
  printf 'test.sh: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
