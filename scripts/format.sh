#!/usr/bin/env bash
# Formats every hand-written C++ file with clang-format (the root .clang-format) and every QML file
# with qmlformat, in place. scripts/check-style.sh checks the same without changing anything.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh
mapfile -t cpp < <(quillora_sources '*.cpp' '*.h')
mapfile -t qml < <(quillora_sources '*.qml')
[[ ${#cpp[@]} -eq 0 ]] || clang-format -i --style=file "${cpp[@]}"
# qmlformat also prints notes of its own resolver on the way; they matter only when it fails.
notes=$(mktemp)
trap 'rm -f "$notes" "$notes.qml"' EXIT
for f in "${qml[@]}"; do
  if ! quillora_qmlformat "$f" >"$notes.qml" 2>"$notes"; then
    cat "$notes" >&2
    echo "format: qmlformat cannot read $f" >&2
    exit 1
  fi
  cmp -s "$notes.qml" "$f" || cat "$notes.qml" >"$f"
done
