#!/usr/bin/env bash
# Renders the login dialog, the configuration dialog and every tab of the main window to PNG
# files in docs/screens/, on a virtual display, against the demo practice loaded into a
# private server (the fixture schema with a few rows when the demo generator is not built).
# Not part of CI.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=docs/screens
db_dir=$(mktemp -d /tmp/clinic-screens.XXXXXX)

stop_server() { bash tests/support/mariadb-server.sh stop "$db_dir" >/dev/null 2>&1 || true; rm -rf "$db_dir"; }
trap stop_server EXIT

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target clinic_screenshots
cmake --build "$build" -j2 --target demo-practice 2>/dev/null || true

bash tests/support/mariadb-server.sh start "$db_dir"
port=$(cat "$db_dir/port")

if [ -x "$build/demo/demo-practice" ]; then
    bash demo/load-demo.sh --server-dir "$db_dir" --generator "$build/demo/demo-practice" \
        --database merolan --reset
else
    echo "demo-practice not built: loading the fixture schema with a few rows" >&2
    client() { mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot --default-character-set=utf8mb4 "$@"; }
    client -e "CREATE DATABASE merolan CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
    client merolan < tests/fixtures/schema.sql
    client merolan <<'SQL'
INSERT INTO gm_medicos (ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, BLOQUEADO) VALUES
  (1, 'DRA. ELENA MARTÍN SOTO', 'MEDICINA DE FAMILIA', '28/40211', 'S', '', 'N'),
  (2, 'DR. JAVIER RUIZ PRIETO', 'PEDIATRÍA', '28/38877', 'S', '', 'N');
INSERT INTO gm_config (ID, PWDADM) VALUES (1, '');
INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APP2, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD) VALUES
  (1001, 'LUCÍA', 'GÓMEZ', 'VIDAL', 'GÓMEZ VIDAL, LUCÍA', '12345678Z', '1984-05-12', '912345678', '600123456', 'MADRID', 'S'),
  (1002, 'ANDRÉS', 'NÚÑEZ', 'PASCUAL', 'NÚÑEZ PASCUAL, ANDRÉS', '87654321X', '1951-11-03', '913334455', '611222333', 'GETAFE', 'N');
SQL
fi

mkdir -p "$out"
xvfb-run -a -s "-screen 0 1600x900x24" \
    "$build/tests/ui/main/clinic_screenshots" --port "$port" --database merolan --out "$out"

# The main window at its smallest size too, its Patients tab only.
small=$(mktemp -d /tmp/clinic-screens-small.XXXXXX)
xvfb-run -a -s "-screen 0 1600x900x24" \
    "$build/tests/ui/main/clinic_screenshots" --port "$port" --database merolan --out "$small" \
    --size smallest
cp "$small/main-1-tsPacientes.png" "$out/main-smallest-tsPacientes.png"
rm -rf "$small"
