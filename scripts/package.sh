#!/usr/bin/env bash
# Builds the workstation's Debian package, estacion-clinica_<version>_<arch>.deb, in a build
# directory of its own (release build with Debian's hardening flags) and prints its path.
#
#   scripts/package.sh [BUILD_DIR]      (default: build-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-pkg}

bash scripts/install-deps.sh

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCLINIC_BUILD_TESTS=OFF -DCLINIC_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j"$(nproc)" --target estacion-clinica clinic_package_files

rm -f "$build"/estacion-clinica_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/estacion-clinica_*.deb
