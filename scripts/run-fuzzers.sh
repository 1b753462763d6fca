#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address sanitizer
# (in build-fuzz/, apart from the ordinary build) and runs each for a while.
# An input that breaks a target is saved under tests/fuzz/findings/<target>/;
# once mended, it stays there and the ordinary test suite replays it.
#
# Each input has a few seconds and a memory limit far below the machine's:
# an input that takes longer or grows past it is a finding like a crash, so
# freezes and unbounded memory show up as well as faults.
#
#   scripts/run-fuzzers.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
input_seconds=5     # per input: past this libFuzzer reports a time-out
memory_mb=2048      # per process: past this libFuzzer reports running out of memory

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON > /dev/null
cmake --build "$build" -j "$(nproc)"

status=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    name="$(basename "$fuzzer")"
    target="${name#fuzz_}"
    corpus="$build/corpus/$target"
    findings="tests/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: $seconds s, $input_seconds s and $memory_mb MB per input"
    if ! "$fuzzer" "$corpus" "tests/fuzz/corpus/$target" -max_total_time="$seconds" \
            -timeout="$input_seconds" -rss_limit_mb="$memory_mb" -malloc_limit_mb="$memory_mb" \
            -artifact_prefix="$findings/" -print_final_stats=1; then
        echo "!! $target found an input that breaks it: see $findings/"
        status=1
    fi
done
exit $status
