#!/usr/bin/env bash
# Installs what is missing, builds the workstation and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target estacion-clinica

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run it under a virtual display with:" >&2
    echo "  xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
exec build/src/app/estacion-clinica
