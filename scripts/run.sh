#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service on loopback with its SQLite database
# in the user's data folder, and opens the app pointed at it. Closing the app stops the service.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${QUILLORA_BUILD_DIR:-build}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
  echo "No display found: the app needs a window system." >&2
  echo "Run it under a virtual display instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1080x1920x24' ./scripts/run.sh" >&2
  exit 1
fi

data_dir=${QUILLORA_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillora}
mkdir -p "$data_dir"
# A new database gets a demo account with five years of data; its password is made at creation
# and shown once, here.
if [[ ! -e "$data_dir/quillora.sqlite" ]]; then
  echo "A new database: creating the demo account (note its password, it is shown only now)."
  "$BUILD_DIR/service/quillora-service" --data-dir "$data_dir" --create-demo-account
fi
log=$(mktemp)
# Port 0: the service picks a free loopback port and prints it, so a second copy never collides.
"$BUILD_DIR/service/quillora-service" --host 127.0.0.1 --port "${QUILLORA_PORT:-0}" --data-dir "$data_dir" >"$log" 2>&1 &
service_pid=$!
cleanup() { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT INT TERM

url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://[^ ]*/' "$log" | head -n 1 || true)
  [[ -n "$url" ]] && break
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "The service did not start:" >&2; cat "$log" >&2; exit 1
  fi
  sleep 0.1
done
[[ -n "$url" ]] || { echo "The service did not report its address in time:" >&2; cat "$log" >&2; exit 1; }
echo "Service: $url (data in $data_dir)"

"$BUILD_DIR/client/quillora" --service-url "$url" "$@"
