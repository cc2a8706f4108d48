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
