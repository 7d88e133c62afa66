#!/bin/sh
# figures.sh [BUILD_DIR] [SECONDS]
#
# The runs behind FIGURES-SERVER.md, one after the other on loopback: for
# SQLite and then PostgreSQL (a throwaway cluster), a fresh server and
#   1. 500 players back to back (closed loop): the maximum sustained rate;
#   2. 500 players offering 2,000 calls/s together (open loop): latency at
#      the aimed rate;
# then 200 relay tables with 250 ms thinking per move. Each run prints one
# JSON line, after the machine's load average. Ports 18264 and 18270-18280.
set -eu

build=${1:-build}
seconds=${2:-30}
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
pg_script=$here/../../tests/server/storage/pg_cluster.sh

work=$(mktemp -d /tmp/rivlet-figures.XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  sh "$pg_script" stop "$work/pg.state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

note() { echo "# $*: $(uptime | sed 's/.*load average/load average/')"; }

for backend in sqlite postgres; do
  database=""
  if [ "$backend" = postgres ]; then
    sh "$pg_script" start "$work/pg.state" >/dev/null
    database="host=$(cat "$work/pg.state") port=5432 user=postgres dbname=postgres"
  fi
  set -- --data-dir "$work/$backend" --port 18264 --relay-base-port 18270 --max-connections 1024
  if [ -n "$database" ]; then set -- "$@" --database "$database"; fi
  "$bin/rivlet2-server" "$@" 2>"$work/$backend.log" &
  server_pid=$!
  for i in $(seq 1 100); do
    curl -s -o /dev/null http://127.0.0.1:18264/rivlet/directory.txt && break
    sleep 0.1
  done
  note "$backend closed loop, 500 players"
  "$bin/rivlet2-loadgen" http --server http://127.0.0.1:18264 --players 500 --duration "$seconds" || true
  note "$backend open loop, 500 players, 2000 calls/s"
  "$bin/rivlet2-loadgen" http --server http://127.0.0.1:18264 --players 500 --rate 2000 --duration "$seconds" || true
  kill "$server_pid"
  wait "$server_pid" || true
  server_pid=""
  if [ "$backend" = postgres ]; then sh "$pg_script" stop "$work/pg.state" >/dev/null; fi
done

note "relay, 200 tables, 250 ms thinking"
"$bin/rivlet2-loadgen" relay --tables 200 --duration "$seconds" --move-delay 250 || true
