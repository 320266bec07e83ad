#!/usr/bin/env bash
# A private MariaDB server for the tests: a data directory of its own, a free loopback port,
# socket and pid file beside the data, utf8mb4, blobs up to 64 MB. No system service is used.
#   mariadb-server.sh start DIR   -> DIR/port holds the port once the server answers
#   mariadb-server.sh stop DIR    -> stops the server by its own PID
#   mariadb-server.sh restart DIR -> stops it and starts it again on the same data and port
set -euo pipefail

action=${1:?start or stop}
dir=${2:?directory}

server_pid() { [ -f "$dir/mariadbd.pid" ] && cat "$dir/mariadbd.pid" 2>/dev/null || true; }

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

stop_server() {
    local pid
    pid=$(server_pid)
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || { rm -f "$dir/mariadbd.pid"; return 0; }
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/mariadbd.pid"
}

# Starts mariadbd on DIR/data and port $1; true once it answers there.
launch_server() {
    local port=$1
    local as_user=()
    [ "$(id -u)" = 0 ] && as_user=(--user=root)
    mariadbd --no-defaults --datadir="$dir/data" "${as_user[@]}" \
        --bind-address=127.0.0.1 --port="$port" \
        --socket="$dir/mariadbd.sock" --pid-file="$dir/mariadbd.pid" \
        --log-error="$dir/error.log" \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --max-allowed-packet=64M --innodb-buffer-pool-size=256M \
        --innodb-flush-log-at-trx-commit=2 --skip-log-bin --max-connections=500 \
        >/dev/null 2>&1 </dev/null &
    local launcher=$!
    for _ in $(seq 1 300); do
        if mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot --connect-timeout=1 \
            -e "SELECT 1" >/dev/null 2>&1; then
            echo "$port" >"$dir/port"
            echo "MariaDB test server on 127.0.0.1:$port (data in $dir)"
            return 0
        fi
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    stop_server
    kill "$launcher" 2>/dev/null || true
    return 1
}

start_server() {
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir/data"
    local as_user=()
    [ "$(id -u)" = 0 ] && as_user=(--user=root)
    mariadb-install-db --no-defaults --datadir="$dir/data" "${as_user[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
    local attempt port
    for attempt in $(seq 1 20); do
        port=$((20000 + RANDOM % 30000))
        port_is_free "$port" || continue
        launch_server "$port" && return 0
        echo "attempt $attempt on port $port failed" >&2
    done
    echo "could not start the MariaDB test server; its log:" >&2
    cat "$dir/error.log" >&2 || true
    return 1
}

# Keeps the data and the port, so that clients configured for the server find it again.
restart_server() {
    local port
    port=$(cat "$dir/port")
    stop_server
    launch_server "$port" && return 0
    echo "could not restart the MariaDB test server; its log:" >&2
    cat "$dir/error.log" >&2 || true
    return 1
}

case "$action" in
start) start_server ;;
stop) stop_server ;;
restart) restart_server ;;
*) echo "usage: $0 start|stop|restart DIR" >&2; exit 2 ;;
esac
