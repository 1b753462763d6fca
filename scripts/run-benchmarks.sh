#!/usr/bin/env bash
# Runs every benchmark program of the build folder one by one, never two at
# once, so that none measures beside another. Each prints its medians beside
# its floors. A program one of whose benchmarks failed exits 1 and names it
# (tests/bench/BenchFloors.h); it is reported, the others still run, and the
# run then fails naming each such program. Extra arguments go to every
# benchmark (e.g. --benchmark_repetitions=15).
set -uo pipefail
build="${1:-build}"
shopt -s nullglob
failed=()
for b in "$build"/bench/bench_*; do
    echo "== $(basename "$b")"
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a "$b" "${@:2}"
    else
        "$b" "${@:2}"
    fi
    status=$?
    if [ $status -ne 0 ]; then
        failed+=("$(basename "$b") ($status)")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
