#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster on loopback for the tests and benchmarks.
#   scripts/pg-cluster.sh start DIR   creates and starts a cluster under DIR (an empty or new
#                                     folder) and writes DIR/env: the variables the tests read
#   scripts/pg-cluster.sh stop DIR    stops it and removes DIR
# The superuser's password is drawn at random here and only ever written to files readable by
# their owner. initdb refuses to run as root, so as root the cluster belongs to `postgres`.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
command=${1:?start or stop}
dir=${2:?cluster folder}

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 20000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    echo "no free port on loopback" >&2
    exit 1
}

case "$command" in
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    port=$(free_port)
    password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    umask 077
    printf '%s\n' "$password" > "$dir/pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pwfile"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/pwfile" \
        --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    rm -f "$dir/pwfile"
    mkdir -p "$dir/socket"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/socket"
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir/socket'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 128MB
# Counts of the statements each database runs, those inside functions and triggers included,
# for the benchmarks (pg_stat_statements ships with the server package).
shared_preload_libraries = 'pg_stat_statements'
pg_stat_statements.track = all
CONF
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
    {
        echo "export KORVA_TEST_PG_URL=postgresql://postgres@127.0.0.1:$port/postgres"
        echo "export KORVA_TEST_PG_PASSWORD=$password"
    } >"$dir/env"
    chmod 600 "$dir/env"
    ;;
stop)
    if [ -d "$dir/data" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
