#!/usr/bin/env bash
# Runs the workstation on a demo practice: installs what is missing, builds, starts a private
# MariaDB server for the demo on 127.0.0.1:3306 (data kept in demo-data/ between runs), loads
# the demo practice the first time, starts the program and stops the server when it closes.
#
#   scripts/run.sh [--reset]     --reset throws the demo data away and loads it afresh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

reset=no
case "${1:-}" in
"") ;;
--reset) reset=yes ;;
*) echo "usage: scripts/run.sh [--reset]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run the workstation under a virtual display with:" >&2
    echo "  xvfb-run -a -s '-screen 0 1600x900x24' bash scripts/run.sh" >&2
    echo "(or from a desktop session, where DISPLAY is set)." >&2
    exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target estacion-clinica demo-practice

data=$root/demo-data
port=3306
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

if port_in_use; then
    cat >&2 <<MSG
Port $port on 127.0.0.1 is already taken by another program, so the demo server cannot start.
Either stop that program, or start the workstation against the server that is listening there:
  build/src/app/estacion-clinica
and, in the sign-in window, press "Configuración BD Cifrada..." to enter that server's host,
port, database, user and password ("Probar Conexión", then "Guardar Cifrado").
MSG
    exit 1
fi

[ "$reset" = yes ] && rm -rf "$data"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(--user=root)
fresh=no
if [ ! -d "$data/mysql/mysql" ]; then
    mkdir -p "$data/mysql"
    echo "Creating the demo practice database in $data ..."
    mariadb-install-db --no-defaults --datadir="$data/mysql" "${as_user[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$data/install.log" 2>&1
    fresh=yes
fi

mariadbd --no-defaults --datadir="$data/mysql" "${as_user[@]}" \
    --bind-address=127.0.0.1 --port="$port" --socket="$data/mariadbd.sock" \
    --pid-file="$data/mariadbd.pid" --log-error="$data/error.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --max-allowed-packet=64M --skip-log-bin >/dev/null 2>&1 </dev/null &

stop_server() {
    local pid
    pid=$(cat "$data/mariadbd.pid" 2>/dev/null || true)
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}
trap stop_server EXIT INT TERM

for _ in $(seq 1 300); do
    mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -e "SELECT 1" >/dev/null 2>&1 && break
    sleep 0.1
done
mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -e "SELECT 1" >/dev/null 2>&1 || {
    echo "The demo server did not start; see $data/error.log" >&2
    exit 1
}

if [ "$fresh" = yes ]; then
    bash demo/load-demo.sh --port "$port" --generator build/demo/demo-practice --reset
    echo "Demo practice loaded. Sign-ins are listed in README.md."
fi

build/src/app/estacion-clinica
