#!/usr/bin/env bash
# Four answers of quillora-service, run with its defaults (worker threads, request log on stderr,
# here into a file), against nginx serving saved copies of the very same bytes: the first page of
# the document list FA13, a searched page, page 400 of 500, and the dashboard DI19, for a user with
# 10 000 documents. wrk loads each with 64, 256 and 1 000 connections; the runs alternate service,
# nginx, service, nginx, so that both see the same load of the machine. Prints, per answer and
# connection count, min and median requests per second of both, the ratio of the medians, the
# median of the runs' p50 and p99 latencies, and the failed requests over all runs: answers other
# than 2xx, and socket errors (wrk gives up on a request after 2 s).
#
# nginx is set up alike: one worker per core, its access log on into a file, keep-alive as the
# service's (at most 100 requests a connection, 5 s idle).
#
#   bench/fa13_vs_nginx.sh BENCH_FA13 QUILLORA_SERVICE
#
# BENCH_FA13 seeds the data folder (bench_fa13 --seed). FA13_RUNS (default 3), FA13_DURATION
# (default 5s), FA13_WRK_THREADS (default 4) and FA13_CONNECTIONS (default "64 256 1000") tune the
# load; FA13_SERVICE_ARGS (default: no bound on connections per address, as wrk's all come from one
# address) are further options of the service. Needs wrk and nginx
# (scripts/install-deps.sh --bench).
set -euo pipefail
cd "$(dirname "$0")/.."

HELPER=${1:?usage: fa13_vs_nginx.sh BENCH_FA13 QUILLORA_SERVICE}
SERVICE=${2:?usage: fa13_vs_nginx.sh BENCH_FA13 QUILLORA_SERVICE}
RUNS=${FA13_RUNS:-3}
DURATION=${FA13_DURATION:-5s}
WRK_THREADS=${FA13_WRK_THREADS:-4}
read -r -a CONNECTIONS <<<"${FA13_CONNECTIONS:-64 256 1000}"
read -r -a SERVICE_ARGS <<<"${FA13_SERVICE_ARGS---max-connections-per-address 0}"
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
command -v wrk >/dev/null || { echo "fa13_vs_nginx: wrk is missing: scripts/install-deps.sh --bench" >&2; exit 1; }
[[ -x $NGINX ]] || { echo "fa13_vs_nginx: nginx is missing: scripts/install-deps.sh --bench" >&2; exit 1; }
[[ -x $HELPER && -x $SERVICE ]] || { echo "fa13_vs_nginx: build bench_fa13 and quillora-service first" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
nginx_pid=""
cleanup() {
  [[ -n $nginx_pid ]] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  [[ -n $service_pid ]] && kill -TERM "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$HELPER" --seed "$work" >"$work/seed.log" 2>&1 || { cat "$work/seed.log" >&2; exit 1; }

# The service as a user runs it: the port (a free one), the data folder and FA13_SERVICE_ARGS.
"$SERVICE" --port 0 --data-dir "$work/service" "${SERVICE_ARGS[@]}" >"$work/service.out" 2>"$work/service.log" &
service_pid=$!
service_url=""
for _ in $(seq 1 300); do
  service_url=$(sed -n 's/^Quillora service listening on \(http:[^ ]*\)$/\1/p' "$work/service.out")
  [[ -n $service_url ]] && break
  kill -0 "$service_pid" 2>/dev/null || { cat "$work/service.log" >&2; exit 1; }
  sleep 0.1
done
[[ -n $service_url ]] || { echo "fa13_vs_nginx: the service did not start" >&2; exit 1; }
service_url=${service_url%/}

# nginx's workers may run as another user: they need to reach www/ (and nothing else).
chmod 711 "$work"
mkdir -m 755 "$work/www"
names=()
declare -A path
while read -r name request; do
  names+=("$name")
  path[$name]=$request
  curl -fs "$service_url$request" -o "$work/www/$name.xml"
  chmod 644 "$work/www/$name.xml"
done <"$work/requests"

nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes $(nproc);
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
worker_rlimit_nofile 8192;
events { worker_connections 4096; }
http {
  access_log $work/nginx/access.log;
  keepalive_requests 100;
  keepalive_timeout 5s;
  sendfile on;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    types { }
    default_type "text/xml; charset=UTF-8";
    add_header Cache-Control no-store;
    add_header X-Content-Type-Options nosniff;
    location / { try_files \$uri =404; }
  }
}
CONF
"$NGINX" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
nginx_url="http://127.0.0.1:$nginx_port"
for _ in $(seq 1 100); do
  curl -fs -o /dev/null "$nginx_url/${names[0]}.xml" && break
  sleep 0.1
done

# Both must answer the very same bytes, the service still the same as when it was saved.
for name in "${names[@]}"; do
  curl -fs "$service_url${path[$name]}" -o "$work/again.xml"
  curl -fs "$nginx_url/$name.xml" -o "$work/nginx.xml"
  cmp -s "$work/again.xml" "$work/www/$name.xml" && cmp -s "$work/nginx.xml" "$work/www/$name.xml" \
    || { echo "fa13_vs_nginx: the answers of $name differ" >&2; exit 1; }
done

# URL CONNECTIONS: one wrk run; prints "requests/s non-2xx socket-errors p50-ms p99-ms".
load() {
  wrk -t"$WRK_THREADS" -c"$2" -d"$DURATION" --latency "$1" >"$work/wrk.out" 2>&1 || true
  awk 'function ms(t) { if (t ~ /us$/) return t / 1000; if (t ~ /ms$/) return t + 0; if (t ~ /m$/) return t * 60000;
                        return t * 1000 }
       /^Requests\/sec:/ { rps = $2 }
       /Non-2xx or 3xx responses:/ { non2xx += $NF }
       /Socket errors:/ { gsub(",", ""); socket += $4 + $6 + $8 + $10 }
       $1 == "50.000%" || $1 == "50%" { p50 = ms($2) }
       $1 == "99.000%" || $1 == "99%" { p99 = ms($2) }
       END { printf "%.0f %d %d %.2f %.2f\n", rps, non2xx, socket, p50, p99 }' "$work/wrk.out"
}
for name in "${names[@]}"; do # warm-up, untimed
  wrk -t"$WRK_THREADS" -c64 -d1s "$service_url${path[$name]}" >/dev/null 2>&1 || true
  wrk -t"$WRK_THREADS" -c64 -d1s "$nginx_url/$name.xml" >/dev/null 2>&1 || true
done

results=$work/results
: >"$results"
echo "$RUNS interleaved runs of $DURATION per answer, side and connection count; $(nproc) cores;" \
  "service threads: its default" >&2
for run in $(seq 1 "$RUNS"); do
  for c in "${CONNECTIONS[@]}"; do
    for name in "${names[@]}"; do
      read -r s_rps s_non2xx s_socket s_p50 s_p99 < <(load "$service_url${path[$name]}" "$c")
      read -r n_rps n_non2xx n_socket n_p50 n_p99 < <(load "$nginx_url/$name.xml" "$c")
      echo "$name $c service $s_rps $s_non2xx $s_socket $s_p50 $s_p99" >>"$results"
      echo "$name $c nginx $n_rps $n_non2xx $n_socket $n_p50 $n_p99" >>"$results"
      echo "  run $run, $c connections, $name: service $s_rps/s (p50 $s_p50 ms, p99 $s_p99 ms)," \
        "nginx $n_rps/s (p50 $n_p50 ms, p99 $n_p99 ms)" >&2
    done
  done
done

bytes() { wc -c <"$work/www/$1.xml"; }
printf '%-28s %5s  %-48s  %-48s %7s\n' "" "" "service, requests/s, latency ms" "nginx, same bytes" ""
printf '%-28s %5s  %8s %8s %7s %7s %7s %7s  %8s %8s %7s %7s %7s %7s %7s\n' "answer" "conn" "min" "median" "p50" \
  "p99" "non-2xx" "sockerr" "min" "median" "p50" "p99" "non-2xx" "sockerr" "ratio"
for c in "${CONNECTIONS[@]}"; do
  for name in "${names[@]}"; do
    median() { sort -n | awk '{ v[NR] = $1 } END { printf "%s\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    column() { awk -v n="$name" -v c="$c" -v s="$1" -v k="$2" '$1 == n && $2 == c && $3 == s { print $k }' "$results"; }
    stats() { # SIDE: min median p50 p99 non-2xx socket-errors
      echo "$(column "$1" 4 | sort -n | head -1) $(column "$1" 4 | median) $(column "$1" 7 | median)" \
        "$(column "$1" 8 | median) $(column "$1" 5 | awk '{ x += $1 } END { print x + 0 }')" \
        "$(column "$1" 6 | awk '{ x += $1 } END { print x + 0 }')"
    }
    read -r s_min s_med s_p50 s_p99 s_non2xx s_socket < <(stats service)
    read -r n_min n_med n_p50 n_p99 n_non2xx n_socket < <(stats nginx)
    printf '%-28s %5d  %8d %8d %7.2f %7.2f %7d %7d  %8d %8d %7.2f %7.2f %7d %7d %7.3f\n' "$name ($(bytes "$name") B)" \
      "$c" "$s_min" "$s_med" "$s_p50" "$s_p99" "$s_non2xx" "$s_socket" "$n_min" "$n_med" "$n_p50" "$n_p99" \
      "$n_non2xx" "$n_socket" \
      "$(awk -v a="$s_med" -v b="$n_med" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  done
done
echo "ratio: the service's median over nginx's median, the same bytes answered; p50 and p99: the median of the runs';" \
  "failures summed over the runs"
