#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds (default 60), starting from
# the seeds in fuzz/corpus/<name>/. Prints executions and findings per target; exits
# non-zero when any target found something. Findings and logs are kept in build-fuzz/fuzz-findings/.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build-fuzz
targets=(rtf config password named_statement picture)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCLINIC_FUZZ=ON \
    -DCLINIC_BUILD_TESTS=OFF -DCLINIC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"${CLINIC_FUZZ_JOBS:-2}" --target clinic_fuzzers

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
summary=()
for name in "${targets[@]}"; do
    # The seeds stay as they are in the repository; what the runs learn is kept in the build
    # tree and grows from one run to the next.
    work="$build/fuzz-corpus/$name"
    findings="$build/fuzz-findings/$name"
    log="$build/fuzz-findings/$name.log"
    rm -rf "$findings"
    mkdir -p "$work" "$findings"
    echo "== fuzz_$name for ${seconds}s"
    result=0
    "$build/fuzz/fuzz_$name" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$log" 2>&1 || result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    found=$(find "$findings" -type f | wc -l)
    if [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
        status=1
        tail -n 40 "$log"
    fi
    summary+=("$(printf '%-16s executions %-10s findings %s' "$name" "${runs:-?}" "$found")")
done

printf '%s\n' "${summary[@]}"
exit "$status"
