#!/bin/sh
# server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]
#
# Starts the real rivlet2-server on free loopback ports with a temporary data
# folder (on SQLite, or with a PG_CLUSTER_SCRIPT on a throwaway PostgreSQL 15
# cluster) and drives two headless clients through it: both register and
# sign in, one plays a counted match, submits a cycle and chats, and the two
# play a tournament game against each other through the relay. Every step
# must exit 0 and report "ok": true, the server must log no error and stop
# cleanly on SIGTERM; anything else fails the test (exit 1).
#
# On PostgreSQL a second server process (--no-relay) shares the database:
# seats taken through one process show in the other's lobby, and the two
# players of the tournament game sit down through different processes while
# the first process's relay referees them.
set -eu

server=${1:?usage: server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]}
client=${2:?usage: server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]}
pg_script=${3:-}

work=$(mktemp -d /tmp/rivlet-flow.XXXXXX)
server_pid=""
second_pid=""
cleanup() {
  for pid in $server_pid $second_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "$pg_script" ]; then sh "$pg_script" stop "$work/pg.state" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Free ports: two for HTTP and a run of eleven for the relay (base + 1..10).
ports=$(python3 - <<'PY'
import socket, random
def free(p):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p)); return True
    except OSError:
        return False
    finally:
        s.close()
for _ in range(200):
    base = random.randrange(20000, 60000)
    if all(free(base + k) for k in range(13)):
        print(base + 11, base + 12, base); break
PY
)
set -- $ports
http_port=$1
second_port=$2
relay_base=$3
[ -n "$relay_base" ] || { echo "server_flow: no free ports" >&2; exit 1; }

database=""
if [ -n "$pg_script" ]; then
  sh "$pg_script" start "$work/pg.state" >/dev/null
  database="host=$(cat "$work/pg.state") port=5432 user=postgres dbname=postgres"
fi

if [ -n "$database" ]; then
  "$server" --data-dir "$work/data" --port "$http_port" --relay-base-port "$relay_base" \
    --database "$database" >"$work/server.log" 2>&1 &
else
  "$server" --data-dir "$work/data" --port "$http_port" --relay-base-port "$relay_base" >"$work/server.log" 2>&1 &
fi
server_pid=$!

if [ -n "$database" ]; then
  "$server" --data-dir "$work/data2" --port "$second_port" --relay-base-port "$relay_base" --no-relay \
    --database "$database" >"$work/second.log" 2>&1 &
  second_pid=$!
fi

url="http://127.0.0.1:$http_port"
second_url="http://127.0.0.1:$second_port"
wait_for() {
  for i in $(seq 1 100); do
    if curl -s -o /dev/null "$1/rivlet/directory.txt"; then return 0; fi
    sleep 0.1
  done
  echo "server_flow: no server answers at $1" >&2
  return 1
}

failed=0
wait_for "$url" || failed=1
if [ -n "$second_pid" ]; then wait_for "$second_url" || failed=1; fi

# step [--at URL] ARGS...: one client run that must exit 0 with "ok":true.
step() {
  at=$url
  if [ "$1" = "--at" ]; then at=$2; shift 2; fi
  status=0
  out=$("$client" --server "$at" "$@") || status=$?
  echo "$out"
  case "$out" in
    *'"ok":true'*) [ "$status" -eq 0 ] || failed=1 ;;
    *) failed=1 ;;
  esac
}

# expect_seat URL TABLE TEXT: the lobby at URL shows table TABLE as TEXT.
expect_seat() {
  out=$("$client" --server "$1" tables) || true
  case "$out" in
    *"\"$2\":$3"*) ;;
    *) echo "server_flow: table $2 is not $3 at $1: $out" >&2; failed=1 ;;
  esac
}

step register Alpha secret1 --city Kazan
step register Beta secret2 --sex W
step --nick Alpha --password secret1 login
step --nick Beta --password secret2 login
step --nick Alpha --password secret1 counted-match --seed 11
step --nick Alpha --password secret1 submit-cycle --score 150
step --nick Alpha --password secret1 chat "Hello from the flow test"

# A wrong password is refused, and the client says so.
if "$client" --server "$url" --nick Alpha --password wrong1 login >"$work/wrong.json"; then
  echo "server_flow: a wrong password signed in" >&2
  failed=1
fi

beta_url=$url
if [ -n "$second_pid" ]; then
  # Seats live in the shared database: taken through one process, shown and
  # freed through the other.
  step --nick Alpha --password secret1 seat --table 7 --seat 1
  expect_seat "$second_url" 7 '["Alpha","X"]'
  step --at "$second_url" --nick Alpha --password secret1 seat --table 7 --seat 1 --leave
  expect_seat "$url" 7 '["X","X"]'
  beta_url=$second_url
fi

# The tournament: seat 1 first, seat 2 waits until seat 1 is taken.
"$client" --server "$url" --nick Alpha --password secret1 tournament --table 3 --seat 1 --engine classic \
  --seed 5 >"$work/seat1.json" || true &
seat1=$!
"$client" --server "$beta_url" --nick Beta --password secret2 tournament --table 3 --seat 2 --engine random \
  --seed 6 >"$work/seat2.json" || true &
seat2=$!
wait $seat1 $seat2 || true
for f in seat1 seat2; do
  cat "$work/$f.json"
  grep -q '"ok":true' "$work/$f.json" || failed=1
done
# The game over, both seats are free again.
expect_seat "$url" 3 '["X","X"]'

# SIGTERM: a clean stop with exit code 0; no errors logged on the way.
for pid in $server_pid $second_pid; do
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then echo "server_flow: server $pid exited with $status" >&2; failed=1; fi
done
server_pid=""
second_pid=""
for log in "$work"/server.log "$work"/second.log; do
  [ -f "$log" ] || continue
  if grep -q '"level":"error"' "$log"; then
    echo "server_flow: errors in $log" >&2
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "server_flow: a step failed; server log:" >&2
  tail -50 "$work/server.log" >&2
  if [ -f "$work/second.log" ]; then echo "second server log:" >&2; tail -20 "$work/second.log" >&2; fi
  exit 1
fi
echo "server_flow: all steps passed"
