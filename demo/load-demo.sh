#!/usr/bin/env bash
# Loads the demo practice into a MariaDB (or MySQL) server: runs demo-practice and pipes its
# script into the mariadb client.
#
#   load-demo.sh [--size small|large] [--host H] [--port P] [--user U] [--password PW]
#                [--database NAME] [--reset] [--today YYYY-MM-DD] [--server-dir DIR]
#                [--generator PATH]
#
# The database is created when missing. A database that already holds tables is refused
# unless --reset is given, which drops and recreates it. --server-dir reads the port of a
# private server started by tests/support/mariadb-server.sh. The password, if any, reaches
# the client through MYSQL_PWD, never on its command line.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
size=small host=127.0.0.1 port=3306 user=root password="" database=merolan
reset=no today=$(date +%F) generator=""

usage() { sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
fail() { echo "load-demo.sh: $*" >&2; exit 1; }

need_value() {
    if [ $# -lt 2 ] || [ -z "$2" ]; then fail "$1 needs a value"; fi
}

while [ $# -gt 0 ]; do
    case "$1" in
    --size) need_value "$@"; size=$2; shift 2 ;;
    --host) need_value "$@"; host=$2; shift 2 ;;
    --port) need_value "$@"; port=$2; shift 2 ;;
    --user) need_value "$@"; user=$2; shift 2 ;;
    --password) [ $# -ge 2 ] || fail "--password needs a value"; password=$2; shift 2 ;;
    --database) need_value "$@"; database=$2; shift 2 ;;
    --reset) reset=yes; shift ;;
    --today) need_value "$@"; today=$2; shift 2 ;;
    --server-dir)
        need_value "$@"
        [ -r "$2/port" ] || fail "no port file in $2: is the server started?"
        port=$(cat "$2/port"); shift 2 ;;
    --generator) need_value "$@"; generator=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) fail "unknown option '$1' (try --help)" ;;
    esac
done

case "$size" in small|large) ;; *) fail "unknown size '$size': use small or large" ;; esac
[[ "$today" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "--today wants a date YYYY-MM-DD, not '$today'"
[[ "$port" =~ ^[0-9]+$ ]] || fail "the port must be a number, not '$port'"
# The name goes into CREATE DATABASE, so only plain identifiers are accepted.
[[ "$database" =~ ^[A-Za-z0-9_]+$ ]] || fail "the database name may hold letters, digits and _ only"

find_generator() {
    local candidate
    for candidate in "$here/demo-practice" "$here/../build-demo/demo/demo-practice" \
                     "$here/../build/demo/demo-practice"; do
        [ -x "$candidate" ] && { echo "$candidate"; return 0; }
    done
    return 1
}
if [ -z "$generator" ]; then
    generator=$(find_generator) || fail "demo-practice not found; build it or pass --generator"
fi
[ -x "$generator" ] || fail "$generator is not an executable program"
command -v mariadb >/dev/null || fail "the mariadb client is not installed"

export MYSQL_PWD=$password
client() {
    mariadb --no-defaults -h"$host" -P"$port" -u"$user" --default-character-set=utf8mb4 \
        --max-allowed-packet=64M "$@"
}

if ! err=$(client -e "SELECT 1" 2>&1 >/dev/null); then
    fail "cannot connect to $host:$port as $user: $err"
fi

if [ "$reset" = yes ]; then
    client -e "DROP DATABASE IF EXISTS \`$database\`"
fi
client -e "CREATE DATABASE IF NOT EXISTS \`$database\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
tables=$(client -N -B -e "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '$database'")
[ "$tables" = 0 ] || fail "database $database already holds $tables tables; use --reset to replace it"

echo "Loading the $size demo practice (reference date $today) into $database on $host:$port..."
started=$(date +%s)
"$generator" --size "$size" --today "$today" | client "$database"
echo "Done in $(( $(date +%s) - started )) s."
