#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server on a free loopback port, so that the tests
# that run on both databases run on PostgreSQL too: QUILLORA_TEST_POSTGRES_URL names its database.
# The server stops and its folder goes when the command ends; the command's exit status is kept.
set -euo pipefail

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z "$pg_bin" ]]; then
  echo "with-postgres: no PostgreSQL server installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

dir=$(mktemp -d)
# The server refuses to run as root: then it runs as the packaged postgres user.
as=()
user=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  user=postgres
  chown "$user" "$dir"
  as=(runuser -u "$user" --)
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

stop() {
  "${as[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
command_pid=""
# Told to stop: the command stops first, then the server (the EXIT trap).
on_signal() {
  [[ -n "$command_pid" ]] && kill -TERM "$command_pid" 2>/dev/null
  [[ -n "$command_pid" ]] && wait "$command_pid" 2>/dev/null
  exit 143
}
trap stop EXIT
trap on_signal HUP INT TERM
# Killed outright (SIGKILL runs no trap): a watcher outside this process stops the server then.
script_pid=$$
setsid bash -c 'pid=$1 pg=$2 d=$3; shift 3
  while kill -0 "$pid" 2>/dev/null; do sleep 2; done
  [[ -d "$d/data" ]] || exit 0
  "$@" "$pg/pg_ctl" -D "$d/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$d"' watcher "$script_pid" "$pg_bin" "$dir" "${as[@]}" </dev/null >/dev/null 2>&1 &

# Trust on loopback only: a throwaway cluster on a random port, gone when the tests end. Tests
# run side by side (ctest -j), each service with a connection per worker: room for many more
# connections than the default hundred.
"${as[@]}" "$pg_bin/initdb" -D "$dir/data" -A trust -U "$user" --no-sync >/dev/null
"${as[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=500" start >/dev/null
"${as[@]}" "$pg_bin/createdb" -h 127.0.0.1 -p "$port" -U "$user" quillora_test

export QUILLORA_TEST_POSTGRES_URL="postgresql://$user@127.0.0.1:$port/quillora_test"
set +e
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
