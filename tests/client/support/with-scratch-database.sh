#!/bin/sh
# with-scratch-database.sh <command...>
#
# Runs one command with a PostgreSQL database of its own on the throwaway server that
# scripts/with-postgres.sh started (QUILLORA_TEST_POSTGRES_URL): the service processes the command
# starts use it (QUILLORA_TEST_SERVICE_DATABASE names it). The database is dropped when the
# command ends, also when the wrapper is told to stop. Without a server the run is skipped (77).
set -u
if [ -z "${QUILLORA_TEST_POSTGRES_URL:-}" ]; then
    echo "QUILLORA_TEST_POSTGRES_URL is not set: the PostgreSQL run is skipped" >&2
    exit 77
fi
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
name="quillora_road_$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
"$pg_bin/createdb" --maintenance-db="$QUILLORA_TEST_POSTGRES_URL" "$name" || exit 1
programma=""
fine() {
    [ -n "$programma" ] && kill "$programma" 2>/dev/null
    [ -n "$programma" ] && wait "$programma" 2>/dev/null
    "$pg_bin/dropdb" --maintenance-db="$QUILLORA_TEST_POSTGRES_URL" --force "$name" >/dev/null 2>&1
}
trap 'fine; exit 143' HUP INT TERM
QUILLORA_TEST_SERVICE_DATABASE="${QUILLORA_TEST_POSTGRES_URL%/*}/$name"
export QUILLORA_TEST_SERVICE_DATABASE
"$@" &
programma=$!
wait "$programma"
stato=$?
programma=""
fine
exit "$stato"
