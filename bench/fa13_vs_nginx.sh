#!/usr/bin/env bash
# "FA13" for a user with 10 000 documents, answered by the service, against nginx serving a saved
# copy of the same answer's bytes; both loaded by wrk with 64 connections in the same run. Prints
# both request rates and their ratio (goal: at least 0.30).
#
#   bench/fa13_vs_nginx.sh [BENCH_FA13]
#
# BENCH_FA13 is the helper that seeds and serves (default: $QUILLORA_BUILD_DIR/bench/bench_fa13,
# QUILLORA_BUILD_DIR defaulting to build). FA13_DURATION (default 10s) and FA13_WRK_THREADS
# (default 4) tune wrk. Needs wrk and nginx (scripts/install-deps.sh --bench).
set -euo pipefail
cd "$(dirname "$0")/.."

HELPER=${1:-${QUILLORA_BUILD_DIR:-build}/bench/bench_fa13}
DURATION=${FA13_DURATION:-10s}
WRK_THREADS=${FA13_WRK_THREADS:-4}
CONNECTIONS=64
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
command -v wrk >/dev/null || { echo "fa13_vs_nginx: wrk is missing: scripts/install-deps.sh --bench" >&2; exit 1; }
[[ -x $NGINX ]] || { echo "fa13_vs_nginx: nginx is missing: scripts/install-deps.sh --bench" >&2; exit 1; }
[[ -x $HELPER ]] || { echo "fa13_vs_nginx: no helper at $HELPER: build bench_fa13 first" >&2; exit 1; }

work=$(mktemp -d)
helper_pid=""
nginx_pid=""
cleanup() {
  [[ -n $nginx_pid ]] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  [[ -n $helper_pid ]] && kill -TERM "$helper_pid" 2>/dev/null && wait "$helper_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# nginx's workers may run as another user: they need to reach www/ (and nothing else).
chmod 711 "$work"

"$HELPER" --serve "$work" >"$work/helper.log" 2>&1 &
helper_pid=$!
for _ in $(seq 1 600); do
  [[ -f $work/ready ]] && break
  kill -0 "$helper_pid" 2>/dev/null || { cat "$work/helper.log" >&2; exit 1; }
  sleep 0.2
done
[[ -f $work/ready ]] || { echo "fa13_vs_nginx: the helper did not get ready" >&2; exit 1; }
service_port=$(sed -n 1p "$work/ready")
request=$(sed -n 2p "$work/ready")
chmod 755 "$work/www"
chmod 644 "$work/www/fa13.xml"

nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location / {
      default_type "text/xml; charset=UTF-8";
      add_header Cache-Control no-store;
      try_files /fa13.xml =404;
    }
  }
}
CONF
"$NGINX" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 1 100); do
  curl -fs -o /dev/null "http://127.0.0.1:$nginx_port$request" && break
  sleep 0.1
done

# Both must answer the very same bytes.
curl -fs "http://127.0.0.1:$service_port$request" -o "$work/from-service.xml"
curl -fs "http://127.0.0.1:$nginx_port$request" -o "$work/from-nginx.xml"
cmp -s "$work/from-service.xml" "$work/from-nginx.xml" || { echo "fa13_vs_nginx: the two answers differ" >&2; exit 1; }

rate() { # URL: the requests per second wrk measures, after a short warm-up
  wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d2s "$1" >/dev/null
  wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"$DURATION" "$1" >"$work/wrk.out"
  sed -E 's/token=[^&]*/token=.../' "$work/wrk.out" >&2 # the session's token stays out of the output
  awk '/^Requests\/sec:/ { print $2 }' "$work/wrk.out"
}
echo "FA13 page of $(wc -c <"$work/from-service.xml") bytes, $CONNECTIONS connections, $DURATION each" >&2
service_rps=$(rate "http://127.0.0.1:$service_port$request")
nginx_rps=$(rate "http://127.0.0.1:$nginx_port$request")
awk -v s="$service_rps" -v n="$nginx_rps" 'BEGIN {
  printf "service FA13: %.0f requests/s\nnginx, same bytes: %.0f requests/s\nratio: %.2f (goal: at least 0.30)\n", s, n, s / n
}'
