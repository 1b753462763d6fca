#!/usr/bin/env bash
# Runs every benchmark program of the build folder, one after the other.
set -euo pipefail
build="${1:-build}"
shopt -s nullglob
for b in "$build"/bench/bench_*; do
    echo "== $(basename "$b")"
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a "$b" "${@:2}"
    else
        "$b" "${@:2}"
    fi
done
