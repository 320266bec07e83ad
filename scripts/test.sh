#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal build, then the unit
# and database tests again under AddressSanitizer and UndefinedBehaviorSanitizer, last a short
# run of each fuzz target (clang, libFuzzer) from its seeds.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLINIC_SANITIZE=ON \
    -DCLINIC_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
# The cluster tests run once, in the normal build: the workstation processes they start are
# the same program as in the one-server test, which does run here.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" --timeout 900 -LE 'gui|cluster')

# A smoke run only: the seeds and ten seconds of mutations per target. Longer runs by hand
# with fuzz/run.sh SECONDS.
CLINIC_FUZZ_JOBS="$jobs" bash fuzz/run.sh 10

# The Debian package: built in build-pkg, checked with lintian, installed, started until its
# sign-in window is up, removed and purged (the machine is left without it).
bash tests/package/test-package.sh build-pkg
