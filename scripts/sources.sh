# Sourced by the style scripts. quillora_sources PATTERN...: the project's own files matching the
# patterns (what git tracks or would add; the ignored build folders are left out), one a line.
quillora_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@" | while IFS= read -r f; do
      [[ -f $f ]] && printf '%s\n' "$f"
    done
  else
    local args=() p
    for p in "$@"; do args+=(-o -path "./$p"); done
    find . -path './build*' -prune "${args[@]}" -print | sed 's|^\./||'
  fi
}
QT_BIN=${QT_BIN:-/usr/lib/qt6/bin}

# quillora_qmlformat FILE: FILE as qmlformat lays it out, on standard output. qmlformat 6.4 drops
# the value of a pragma ("pragma ComponentBehavior: Bound" comes out as "pragma ComponentBehavior"),
# so the leading pragma lines are set aside, the rest is formatted, and they are put back above it
# with one blank line. Its notes go to standard error; it fails when qmlformat cannot read the file.
quillora_qmlformat() {
  local f=$1 body pragmas
  pragmas=$(grep -E '^pragma ' "$f" || true)
  if [[ -z $pragmas ]]; then
    "$QT_BIN/qmlformat" "$f"
    return
  fi
  body=$(mktemp --suffix=.qml)
  grep -vE '^pragma ' "$f" | sed '/./,$!d' >"$body"
  if ! "$QT_BIN/qmlformat" "$body" >"$body.out"; then
    rm -f "$body" "$body.out"
    return 1
  fi
  printf '%s\n\n' "$pragmas"
  cat "$body.out"
  rm -f "$body" "$body.out"
}
