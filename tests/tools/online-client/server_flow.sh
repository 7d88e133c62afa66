#!/bin/sh
# server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]
#
# Starts the real rivlet2-server on free loopback ports with a temporary data
# folder (on SQLite, or with a PG_CLUSTER_SCRIPT on a throwaway PostgreSQL 15
# cluster) and drives two headless clients through it: both register and
# sign in, one plays a counted match, submits a cycle and chats, and the two
# play a tournament game against each other through the relay. Every step
# must report "ok": true. Exit 77 (skipped) while the server answers every
# service call as not served yet.
set -eu

server=${1:?usage: server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]}
client=${2:?usage: server_flow.sh SERVER CLIENT [PG_CLUSTER_SCRIPT]}
pg_script=${3:-}

work=$(mktemp -d /tmp/rivlet-flow.XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$pg_script" ]; then sh "$pg_script" stop "$work/pg.state" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Free ports: one for HTTP and a run of eleven for the relay (base + 1..10).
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
    if all(free(base + k) for k in range(12)):
        print(base + 11, base); break
PY
)
http_port=${ports% *}
relay_base=${ports#* }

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

url="http://127.0.0.1:$http_port"
for i in $(seq 1 100); do
  if curl -s -o /dev/null "$url/rivlet/directory.txt"; then break; fi
  sleep 0.1
done

probe=$(curl -s -A ZelSpecAccess -d 'label1=0' "$url/rivlet/account.php" || true)
if [ "$probe" = "no" ]; then
  echo "server_flow: the server does not serve the calls yet; skipped"
  exit 77
fi

failed=0
step() {
  out=$("$client" --server "$url" "$@") || true
  echo "$out"
  case "$out" in
    *'"ok":true'*) ;;
    *) failed=1 ;;
  esac
}

step register Alpha secret1 --city Kazan
step register Beta secret2 --sex W
step --nick Alpha --password secret1 login
step --nick Beta --password secret2 login
step --nick Alpha --password secret1 counted-match --seed 11
step --nick Alpha --password secret1 submit-cycle --score 150
step --nick Alpha --password secret1 chat "Hello from the flow test"

# The tournament: seat 1 first, seat 2 waits until seat 1 is taken.
"$client" --server "$url" --nick Alpha --password secret1 tournament --table 3 --seat 1 --engine classic \
  --seed 5 >"$work/seat1.json" || true &
seat1=$!
"$client" --server "$url" --nick Beta --password secret2 tournament --table 3 --seat 2 --engine random \
  --seed 6 >"$work/seat2.json" || true &
seat2=$!
wait $seat1 $seat2 || true
for f in seat1 seat2; do
  cat "$work/$f.json"
  grep -q '"ok":true' "$work/$f.json" || failed=1
done

if [ "$failed" -ne 0 ]; then
  echo "server_flow: a step failed; server log:" >&2
  tail -50 "$work/server.log" >&2
  exit 1
fi
echo "server_flow: all steps passed"
