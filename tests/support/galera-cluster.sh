#!/usr/bin/env bash
# A private three-node MariaDB Galera cluster for the tests: every node with a data directory
# and an option file of its own in a temporary directory, listening on 127.0.0.1 only, on ports
# chosen free at start (client, group communication, incremental and full state transfer: four
# per node). DIR keeps the ports, the temporary directory's name and, once stopped, the logs.
#   galera-cluster.sh start DIR          -> DIR/node1..3/port hold the client ports once all
#                                           three nodes are synced; DIR/ports lists them
#   galera-cluster.sh stop DIR           -> stops every node by its own PID
#   galera-cluster.sh stop-node DIR N    -> stops node N as a shutdown does (SIGTERM), so that
#                                           it keeps its position and rejoins incrementally
#   galera-cluster.sh start-node DIR N   -> starts node N again; returns once it is synced
#   galera-cluster.sh status DIR         -> "nodeN STATE" for each node that answers
# No system service is used. The first node founds the cluster; the others join it by a full
# state transfer (rsync) at start and by an incremental one after stop-node.
set -euo pipefail

action=${1:?start, stop, stop-node, start-node or status}
dir=${2:?directory}
nodes=(1 2 3)
provider=/usr/lib/galera/libgalera_smm.so

node_dir() { echo "$(cat "$dir/home" 2>/dev/null)/node$1"; }
node_pid() {
    local file
    file="$(node_dir "$1")/mariadbd.pid"
    [ -f "$file" ] && cat "$file" 2>/dev/null || true
}
port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

client() {
    local port=$1
    shift
    mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot --connect-timeout=1 \
        --batch --skip-column-names "$@"
}

# The node's state as the server reports it ("Synced" when it takes reads and writes).
node_state() {
    local port
    port=$(cat "$(node_dir "$1")/port" 2>/dev/null) || return 1
    client "$port" -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2
}

# Twelve distinct free ports, four for each node.
choose_ports() {
    local chosen=() port
    while [ ${#chosen[@]} -lt 12 ]; do
        port=$((20000 + RANDOM % 30000))
        [[ " ${chosen[*]} " == *" $port "* ]] && continue
        port_is_free "$port" && chosen+=("$port")
    done
    echo "${chosen[@]}"
}

write_options() {
    local n=$1 client_port=$2 gcomm_port=$3 ist_port=$4 sst_port=$5 members=$6
    local home
    home=$(node_dir "$n")
    local user_line=""
    [ "$(id -u)" = 0 ] && user_line="user=mysql"
    cat >"$home/my.cnf" <<EOF
[mysqld]
$user_line
datadir=$home/data
bind-address=127.0.0.1
port=$client_port
socket=$home/mariadbd.sock
pid-file=$home/mariadbd.pid
log-error=$home/error.log
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
max-allowed-packet=64M
max-connections=500
innodb-buffer-pool-size=128M
innodb-log-file-size=32M
innodb-flush-log-at-trx-commit=2
skip-log-bin
binlog-format=ROW
default-storage-engine=InnoDB
innodb-autoinc-lock-mode=2
wsrep-on=ON
wsrep-provider=$provider
wsrep-cluster-name=clinic_test_cluster
wsrep-cluster-address=gcomm://$members
wsrep-node-name=node$n
wsrep-node-address=127.0.0.1:$gcomm_port
wsrep-node-incoming-address=127.0.0.1:$client_port
wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:$gcomm_port;ist.recv_addr=127.0.0.1:$ist_port;gcache.size=64M
wsrep-sst-method=rsync
wsrep-sst-receive-address=127.0.0.1:$sst_port
EOF
}

# Starts node N in the background (its first argument may be --wsrep-new-cluster) and waits
# until it reports Synced.
launch_node() {
    local n=$1
    shift
    local home port
    home=$(node_dir "$n")
    port=$(cat "$home/port")
    # The state-transfer scripts live beside the client programs.
    PATH="/usr/bin:/usr/sbin:$PATH" mariadbd --defaults-file="$home/my.cnf" "$@" \
        >/dev/null 2>&1 </dev/null &
    local launcher=$!
    for _ in $(seq 1 1200); do
        [ "$(node_state "$n")" = Synced ] && return 0
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    echo "node $n did not reach Synced; its log:" >&2
    tail -40 "$home/error.log" >&2 || true
    return 1
}

stop_node() {
    local n=$1 pid
    pid=$(node_pid "$n")
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || { rm -f "$(node_dir "$n")/mariadbd.pid"; return 0; }
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$(node_dir "$n")/mariadbd.pid"
}

# The logs stay in DIR for whoever looks into a failure; the data go.
stop_cluster() {
    local home n
    home=$(cat "$dir/home" 2>/dev/null) || return 0
    for n in "${nodes[@]}"; do
        [ -d "$home/node$n" ] || continue
        stop_node "$n"
        cp "$home/node$n/error.log" "$dir/node$n.log" 2>/dev/null || true
    done
    rm -rf "$home" "$dir/home"
}

# One try at a cluster on ports chosen now; a port taken meanwhile (a client's own port from
# the same range, say) fails it.
try_start_cluster() {
    [ -d "$dir" ] && stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir"
    # As root the nodes run as the server's own account: the rsync daemon of a state transfer
    # started by root would write as "nobody". A directory in the system's temporary space is
    # one that account can reach, wherever DIR is.
    local as_user=()
    local home
    home=$(mktemp -d "${TMPDIR:-/tmp}/clinic-galera.XXXXXX")
    if [ "$(id -u)" = 0 ]; then
        id mysql >/dev/null 2>&1 || {
            echo "no 'mysql' account to run the cluster's nodes (scripts/install-deps.sh)" >&2
            rm -rf "$home"
            return 1
        }
        as_user=(--user=mysql)
        chmod 755 "$home"
    fi
    echo "$home" >"$dir/home"
    local ports members="" n
    read -r -a ports <<<"$(choose_ports)"
    for n in "${nodes[@]}"; do
        members+="${members:+,}127.0.0.1:${ports[(n - 1) * 4 + 1]}"
    done
    for n in "${nodes[@]}"; do
        local base=$(((n - 1) * 4))
        mkdir -p "$home/node$n/data"
        echo "${ports[base]}" >"$home/node$n/port"
        write_options "$n" "${ports[base]}" "${ports[base + 1]}" "${ports[base + 2]}" \
            "${ports[base + 3]}" "$members"
    done
    [ ${#as_user[@]} -eq 0 ] || chown -R mysql: "$home"
    # Only the founder needs system tables of its own: the others receive its whole state.
    mariadb-install-db --no-defaults --datadir="$(node_dir 1)/data" "${as_user[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
    launch_node 1 --wsrep-new-cluster || { stop_cluster; return 1; }
    for n in 2 3; do
        launch_node "$n" || { stop_cluster; return 1; }
    done
    for n in "${nodes[@]}"; do cat "$(node_dir "$n")/port"; done | paste -sd' ' >"$dir/ports"
    echo "Galera test cluster on 127.0.0.1 ports $(cat "$dir/ports") (data in $home)"
}

start_cluster() {
    local attempt
    for attempt in 1 2 3; do
        try_start_cluster && return 0
        echo "attempt $attempt at the test cluster failed" >&2
    done
    return 1
}

status() {
    local n
    for n in "${nodes[@]}"; do
        echo "node$n $(node_state "$n" || echo down)"
    done
}

node_arg() {
    local n=${1:?node number}
    [[ " ${nodes[*]} " == *" $n "* ]] || { echo "no node $n" >&2; exit 2; }
    echo "$n"
}

case "$action" in
start) start_cluster ;;
stop) stop_cluster ;;
stop-node) stop_node "$(node_arg "${3:-}")" ;;
start-node) launch_node "$(node_arg "${3:-}")" ;;
status) status ;;
*) echo "usage: $0 start|stop|stop-node|start-node|status DIR [N]" >&2; exit 2 ;;
esac
