#!/bin/sh
# pg_cluster.sh start|stop STATE_FILE
#
# A throwaway PostgreSQL 15 cluster for the storage tests: created in a fresh
# temporary folder, listening on a Unix socket in that folder only (no TCP),
# trusted local connections as user "postgres". "start" writes the socket
# folder into STATE_FILE; "stop" stops the cluster and removes the folder.
# When run as root the server runs as the "postgres" user, since PostgreSQL
# refuses to run as root. Fails loudly: the tests must not pass without it.
set -eu

action=${1:?usage: pg_cluster.sh start|stop STATE_FILE}
state=${2:?usage: pg_cluster.sh start|stop STATE_FILE}
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  dir=$(cat "$state")
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
  fi
  rm -f "$state"
}

case "$action" in
  start)
    if [ ! -x "$bin/initdb" ]; then
      echo "pg_cluster: $bin/initdb not found; install postgresql-15 (scripts/setup.sh)" >&2
      exit 1
    fi
    stop_cluster
    dir=$(mktemp -d /tmp/rivlet-pg.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    chmod 700 "$dir"
    if ! as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C \
         --no-sync >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      rm -rf "$dir"
      echo "pg_cluster: initdb failed" >&2
      exit 1
    fi
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-c listen_addresses='' -k $dir -p 5432 -c fsync=off -c max_connections=50" \
         start >/dev/null; then
      cat "$dir/server.log" >&2
      rm -rf "$dir"
      echo "pg_cluster: the server did not start" >&2
      exit 1
    fi
    echo "$dir" >"$state"
    echo "pg_cluster: running on the socket in $dir"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "usage: pg_cluster.sh start|stop STATE_FILE" >&2
    exit 2
    ;;
esac
