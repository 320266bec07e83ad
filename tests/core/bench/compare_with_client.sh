#!/usr/bin/env bash
# Runs the same work through our client layer (core_bench) and through the mariadb
# command-line client against one server and one schema, and prints both figures and their
# ratio (target: ours at most 1.2 times the client's).
#   compare_with_client.sh BUILD_DIR
# Uses the server at CLINIC_TEST_DB_PORT, or starts a private one for the run.
set -euo pipefail

build=${1:?usage: compare_with_client.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../support
bench=$build/tests/core/bench/core_bench
[ -x "$bench" ] || { echo "no $bench: build the core_bench target first" >&2; exit 1; }

work=$(mktemp -d)
started=
schema=bench_cli_$$
cleanup() {
    [ -n "${client:-}" ] && "${client[@]}" -e "DROP DATABASE IF EXISTS $schema" 2>/dev/null || true
    [ -n "$started" ] && bash "$support/mariadb-server.sh" stop "$work/db" >/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${CLINIC_TEST_DB_PORT:-}" ]; then
    bash "$support/mariadb-server.sh" start "$work/db" >/dev/null
    started=1
    CLINIC_TEST_DB_PORT=$(cat "$work/db/port")
    export CLINIC_TEST_DB_PORT
fi
client=(mariadb --no-defaults -h127.0.0.1 -P"$CLINIC_TEST_DB_PORT" -uroot
        --default-character-set=utf8mb4)

"${client[@]}" -e "CREATE DATABASE $schema CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
"${client[@]}" "$schema" <"$here/../../fixtures/schema.sql"
"${client[@]}" "$schema" <"$here/BenchData.sql"

patient_list="SELECT HISTORIA, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD FROM gm_pacientes ORDER BY HISTORIA DESC"
insert="INSERT INTO gl_tabla (FECHA, IP, IP4, USUARIO, ACCION, PC, COMENTARIO) VALUES (NOW(), 0, '10.20.30.40', 7, 7, 'PC-BENCH', 'HIST=1234 PACIENTE=GARCÍA LÓPEZ, ANA');"
for _ in $(seq 1000); do echo "$insert"; done >"$work/inserts.sql"

now_ns() { date +%s%N; }
elapsed_ms() {
    local start end
    start=$(now_ns)
    "$@"
    end=$(now_ns)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e6 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

client_inserts() { "${client[@]}" "$schema" <"$work/inserts.sql"; }
client_select() { "${client[@]}" --batch "$schema" -e "$patient_list" >/dev/null; }
client_nothing() { "${client[@]}" "$schema" -e "SELECT 1" >/dev/null; }
ours() {
    CLINIC_BENCH_SCHEMA=$schema "$bench" --benchmark_filter='RegistrarAuditoria|ReadPatients' \
        --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys
times = {b["name"].split("/")[0]: b["real_time"] for b in json.load(sys.stdin)["benchmarks"]}
print(times["BM_RegistrarAuditoria1000"], times["BM_ReadPatients10000"])'
}

# The machine may be shared: both sides run in alternating rounds and the medians count.
rounds=${ROUNDS:-7}
for _ in $(seq "$rounds"); do
    read -r a b < <(ours)
    echo "$a" >>"$work/ours_inserts"
    echo "$b" >>"$work/ours_select"
    elapsed_ms client_inserts >>"$work/client_inserts"
    elapsed_ms client_select >>"$work/client_select"
    elapsed_ms client_nothing >>"$work/client_start"
done
for name in ours_inserts ours_select client_inserts client_select client_start; do
    printf -v "$name" '%s' "$(median <"$work/$name")"
done

row() { awk -v n="$1" -v o="$2" -v c="$3" 'BEGIN { printf "%-34s %10.2f %12.2f %7.2f\n", n, o, c, o / c }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
echo "Medians of $rounds alternating rounds."
printf "%-34s %10s %12s %7s\n" "work" "ours (ms)" "client (ms)" "ratio"
row "1000 audit INSERTs" "$ours_inserts" "$client_inserts"
row "10000 patient rows (no LIMIT)" "$ours_select" "$client_select"
echo "The client's figures include its start-up and connect: ${client_start} ms a run."
row "1000 audit INSERTs, less that" "$ours_inserts" "$(minus "$client_inserts" "$client_start")"
row "10000 patient rows, less that" "$ours_select" "$(minus "$client_select" "$client_start")"
