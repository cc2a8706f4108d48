#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $QUILLORA_FUZZ_DIR), then runs each one on its seed corpus for a number of
# executions: QUILLORA_FUZZ_RUNS (default 20000, a brief CI run; scripts/bench.sh asks for
# millions). New inputs found go into a scratch copy of the corpus, never into the tree. Prints
# each harness's executions and crashes; fails when one crashed (its input is kept in the
# scratch folder's crashes/, named in the output: fix the bug, then add the input to the corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLORA_FUZZ_DIR:-build-fuzz}
RUNS=${QUILLORA_FUZZ_RUNS:-20000}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${QUILLORA_FUZZ_KEEP:-}
failed=0
printf '%-16s %14s %8s\n' harness executions crashes
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  harness="$BUILD_DIR/fuzz_$name"
  mkdir -p "$work/$name/corpus" "$work/$name/crashes"
  cp "$corpus"* "$work/$name/corpus/"
  log="$work/$name/log"
  status=0
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$harness" -runs="$RUNS" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/$name/crashes/" "$work/$name/corpus" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  crashes=$(find "$work/$name/crashes" -type f | wc -l)
  printf '%-16s %14s %8s\n' "$name" "${executions:-?}" "$crashes"
  if [[ $status -ne 0 || $crashes -gt 0 ]]; then
    failed=1
    tail -n 40 "$log" >&2
    if [[ -n "$keep" ]]; then
      mkdir -p "$keep/$name" && cp "$work/$name/crashes/"* "$keep/$name/" 2>/dev/null || true
    fi
  fi
done
exit $failed
