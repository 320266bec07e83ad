#!/usr/bin/env bash
# Times every list of the main window on the large demo practice against the mariadb
# command-line client running the same statements with the same values, and measures the
# billing list's memory, the documents list's transfer and a 50 MB attach and export.
#
#   bench/run.sh [--build DIR] [--rounds N] [--runs N] [--attach-mb MB] [--reload]
#
# DIR (default build-bench) holds a Release build with the list_bench target. The private
# server keeps its data in DIR/benchdb between runs; the demo practice is loaded once, again
# with --reload. Each round runs the program's lists --runs times (median taken) and then
# the client once per list; the figures are medians over the rounds. The client's time
# includes its start-up and connect, printed on its own line. Not run by CI.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=$root/build-bench rounds=5 runs=3 attach_mb=50 reload=no

fail() { echo "run.sh: $*" >&2; exit 1; }
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "${2:?--build needs a directory}" && pwd); shift 2 ;;
    --rounds) rounds=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --attach-mb) attach_mb=${2:?}; shift 2 ;;
    --reload) reload=yes; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown option '$1' (try --help)" ;;
    esac
done

bench=$build/bench/list_bench
[ -x "$bench" ] || fail "no $bench: configure $build as Release and build the list_bench target"
generator=$build/demo/demo-practice
[ -x "$generator" ] || generator=$root/build-demo/demo/demo-practice
server=$build/benchdb
support=$root/tests/support
database=merolan

# The server: the kept data when it holds the loaded practice, otherwise a fresh one loaded.
if [ "$reload" = no ] && [ -f "$server/loaded" ] && [ -f "$server/port" ]; then
    bash "$support/mariadb-server.sh" restart "$server" >/dev/null
else
    [ -x "$generator" ] || fail "no demo-practice generator: build the demo-practice target"
    bash "$support/mariadb-server.sh" start "$server" >/dev/null
    bash "$root/demo/load-demo.sh" --size large --server-dir "$server" \
        --generator "$generator" --database "$database" --reset
    touch "$server/loaded"
fi
port=$(cat "$server/port")
trap 'bash "$support/mariadb-server.sh" stop "$server" >/dev/null' EXIT
client=(mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot --default-character-set=utf8mb4
        --max-allowed-packet=64M)
work=$(mktemp -d)
trap 'bash "$support/mariadb-server.sh" stop "$server" >/dev/null; rm -rf "$work"' EXIT

# Warm the server's caches the same way for both sides: one untimed pass of the program.
"$bench" --port "$port" times 1 >/dev/null 2>&1

# The statements each list sends, as the server logs them with their values in place: the
# client runs exactly these.
"${client[@]}" -e "SET GLOBAL log_output = 'TABLE'; TRUNCATE mysql.general_log;
                   SET GLOBAL general_log = ON"
"$bench" --port "$port" capture 2>/dev/null
"${client[@]}" -e "SET GLOBAL general_log = OFF"
"${client[@]}" -N --batch --raw -e "SELECT argument FROM mysql.general_log
                                    WHERE command_type = 'Execute'" >"$work/log"
"${client[@]}" -e "TRUNCATE mysql.general_log"
awk -v dir="$work" '
    /^SELECT .list-bench begin / { name = $4; sub(/\047.*/, "", name); file = dir "/" name ".sql"; next }
    /^SELECT .list-bench end /   { file = ""; next }
    file != "" { print $0 ";" >> file }
' "$work/log"
lists=$(awk '/^SELECT .list-bench begin / { n = $4; sub(/\047.*/, "", n); print n }' "$work/log")
[ -n "$lists" ] || fail "no statements captured"

now_ns() { date +%s%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
client_ms() {
    local start end
    start=$(now_ns)
    "${client[@]}" --batch "$database" <"$1" >/dev/null
    end=$(now_ns)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e6 }'
}
echo "SELECT 1;" >"$work/nothing.sql"

# Alternating rounds: the program's pass over every list, then the client's.
for round in $(seq "$rounds"); do
    "$bench" --port "$port" times "$runs" 2>/dev/null |
        awk -v dir="$work" '$1 == "time" { print $3 >> (dir "/ours." $2) }'
    for name in $lists; do
        client_ms "$work/$name.sql" >>"$work/client.$name"
    done
    client_ms "$work/nothing.sql" >>"$work/client.nothing"
    echo "round $round of $rounds done" >&2
done

echo "Lists on the large demo practice; medians of $rounds alternating rounds ($runs program runs each)."
printf "%-18s %10s %12s %7s\n" "list" "ours (ms)" "client (ms)" "ratio"
for name in $lists; do
    ours=$(median <"$work/ours.$name")
    theirs=$(median <"$work/client.$name")
    awk -v n="$name" -v o="$ours" -v c="$theirs" \
        'BEGIN { printf "%-18s %10.1f %12.1f %7.2f%s\n", n, o, c, o / c, (o > 1.3 * c ? "  over 1.3" : "") }'
done
echo "The client's figures include its start-up and connect: $(median <"$work/client.nothing") ms a run."

echo
echo "Billing, every invoice:"
"$bench" --port "$port" billing-memory 2>/dev/null >"$work/billing"
invoices=$(grep -o 'SELECT f\.ID.*' "$work/facturacion.sql" | head -1)
printed=$("${client[@]}" --batch "$database" -e "$invoices" | wc -c)
awk -v printed="$printed" '
    { v[$1] = $2 }
    END {
        printf "  rows %d; client prints %d bytes\n", v["rows"], printed
        printf "  ResultSet::MemoryBytes %d (%.2f x), RSS growth %d (%.2f x), peak RSS growth %d (%.2f x); target 2 x\n",
            v["resultset_bytes"], v["resultset_bytes"] / printed, v["rss_delta_bytes"],
            v["rss_delta_bytes"] / printed, v["peak_delta_bytes"], v["peak_delta_bytes"] / printed
    }' "$work/billing"

echo
echo "Documents list statement, bytes the server sent on our connection:"
"$bench" --port "$port" documents-bytes 2>/dev/null |
    awk '{ v[$1] = $2 } END { printf "  %d rows of %d documents: %d bytes (target under 2 MB)\n", v["rows"], v["documents"], v["bytes_sent"] }'

echo
echo "Attach and export of a $attach_mb MB file, peak resident growth:"
"$bench" --port "$port" attach "$attach_mb" 2>/dev/null |
    awk '{ v[$1] = $2 } END { printf "  attach %.1f MB (%.2f copies), export %.1f MB (%.2f copies); target 2 copies\n", v["attach_peak_mb"], v["attach_copies"], v["export_peak_mb"], v["export_copies"] }'
