#!/usr/bin/env bash
# Checks the sources and fails on any finding, printing each one:
#   - clang-format (the root .clang-format) over every hand-written C++ file,
#   - qmlformat over every QML file,
#   - qmllint over the client's QML, against the QML module in the build folder (build first).
# scripts/format.sh applies both formatters.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh
BUILD_DIR=${QUILLORA_BUILD_DIR:-build}
failed=0

mapfile -t cpp < <(quillora_sources '*.cpp' '*.h')
if [[ ${#cpp[@]} -gt 0 ]] && ! clang-format --dry-run --Werror --style=file "${cpp[@]}"; then
  echo "check-style: C++ files not formatted (scripts/format.sh formats them)" >&2
  failed=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# qmlformat also prints notes of its own resolver on the way; they count only when it fails.
mapfile -t qml < <(quillora_sources '*.qml')
for f in "${qml[@]}"; do
  if ! quillora_qmlformat "$f" >"$scratch/formatted.qml" 2>"$scratch/notes"; then
    cat "$scratch/notes" >&2
    echo "check-style: qmlformat cannot read $f" >&2
    failed=1
  elif ! diff -u --label "$f" --label "$f (qmlformat)" "$f" "$scratch/formatted.qml"; then
    echo "check-style: $f not formatted (scripts/format.sh formats it)" >&2
    failed=1
  fi
done

if [[ ! -d $BUILD_DIR/qml/Quillora ]]; then
  echo "check-style: no QML module in $BUILD_DIR: build first (scripts/build.sh)" >&2
  exit 1
fi
qml_dir=$("$QT_BIN/qtpaths6" --query QT_INSTALL_QML)
# Qt Charts 6.4 describes two types under the one name QValueAxis (ValueAxis and the old ValuesAxis),
# so qmllint loses ValueAxis and reports every use of it. The linter gets a copy of that
# description with the old one renamed, ahead of the installed modules; nothing else changes.
imports=(-I "$BUILD_DIR/qml" -I "$qml_dir")
charts=$qml_dir/QtCharts
if grep -q '"QtCharts/ValuesAxis 1.0"' "$charts/plugins.qmltypes" 2>/dev/null; then
  mkdir "$scratch/QtCharts"
  cp "$charts/qmldir" "$scratch/QtCharts/"
  perl -0pe 's/name: "QValueAxis"(\s+accessSemantics: "reference"\s+prototype: "QAbstractAxis"\s+exports: \[\s+"QtCharts\/ValuesAxis )/name: "QValuesAxis"$1/' \
    "$charts/plugins.qmltypes" >"$scratch/QtCharts/plugins.qmltypes"
  imports=(-I "$scratch" "${imports[@]}")
fi
# Two more reports of qmllint 6.4 are wrong whatever the code: Qt.callLater is a method, and an array
# written in JavaScript has the array methods. Those two messages are dropped, every other warning counts.
mapfile -t client_qml < <(quillora_sources 'client/*.qml')
"$QT_BIN/qmllint" --bare "${imports[@]}" --json "$scratch/lint.json" "${client_qml[@]}" >/dev/null 2>&1 || true
if ! python3 - "$scratch/lint.json" "$PWD" <<'PY'
import json, os, sys
wrong = ('Property "callLater" is a QJSValue property. It may or may not be a method. Use a regular Q_INVOKABLE instead.',
         'Property "filter" not found on type "QVariantList"')
found = 0
for f in json.load(open(sys.argv[1]))["files"]:
    for w in f["warnings"]:
        if w["type"] in ("warning", "critical") and w["message"] not in wrong:
            found += 1
            name = os.path.relpath(f["filename"], sys.argv[2])
            print(f'{name}:{w.get("line", 0)}:{w.get("column", 0)}: {w["message"]}')
sys.exit(1 if found else 0)
PY
then
  echo "check-style: qmllint reports findings in the client's QML" >&2
  failed=1
fi

exit $failed
