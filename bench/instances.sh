#!/usr/bin/env bash
# One service instance against two behind nginx, both on one throwaway PostgreSQL server:
# bench/instances.py says what it measures.   bench/instances.sh QUILLORA_SERVICE
set -euo pipefail
cd "$(dirname "$0")/.."
SERVICE=${1:?usage: instances.sh QUILLORA_SERVICE}
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
exec ./scripts/with-postgres.sh /usr/bin/python3 bench/instances.py "$SERVICE" "$pg_bin"
