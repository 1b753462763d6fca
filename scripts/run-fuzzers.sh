#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address sanitizer
# (in build-fuzz/, apart from the ordinary build) and runs each for a while.
# An input that breaks a target is saved under tests/fuzz/findings/<target>/;
# once mended, it stays there and the ordinary test suite replays it.
#
# Each input has a few seconds and a memory limit far below the machine's:
# an input that takes longer or grows past it is a finding like a crash, so
# freezes and unbounded memory show up as well as faults. Each target tries
# inputs as large as its tool takes: it hands libFuzzer -max_len, lets
# inputs grow to it at once (-len_control=0), and starts from its seeds and
# one of them grown to that size (build-fuzz/seeds/<target>/, written by the
# target itself). An input has 5 s, or what the targets table of
# tests/fuzz/CMakeLists.txt gives a target whose largest inputs cost more
# under the sanitizer (the target hands libFuzzer -timeout).
#
#   scripts/run-fuzzers.sh [seconds per target, default 60] [target...]
#
# JOBS: compile jobs (default: every core). FUZZ_JOBS: targets fuzzed side by
# side (default 1, one after another with libFuzzer's output on the
# terminal; more: each target's output goes to build-fuzz/logs/<target>.log).
# At the end one line per target: seconds, executions and executions a
# second, coverage, corpus size, peak memory, and clean or what was found
# (crash, time-out, out of memory).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
jobs="${JOBS:-$(nproc)}"
fuzz_jobs="${FUZZ_JOBS:-1}"
build=build-fuzz
logs="$build/logs"

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON > /dev/null
cmake --build "$build" -j "$jobs" --target qv_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for fuzzer in "$build"/tests/fuzz/fuzz_*; do
        name="$(basename "$fuzzer")"
        targets+=("${name#fuzz_}")
    done
fi
mkdir -p "$logs"

# Fuzzes one target; its status (0, or 1 for a finding) goes to its .status file.
fuzz_one() {
    local target="$1"
    local corpus="$build/corpus/$target" findings="tests/fuzz/findings/$target" seeds="$build/seeds/$target"
    mkdir -p "$corpus" "$findings" "$seeds"
    local status=0 started=$SECONDS
    "$build/tests/fuzz/fuzz_$target" -qv_full_size_seed="$seeds/full-size" || status=1
    [ "$status" = 0 ] && "$build/tests/fuzz/fuzz_$target" "$corpus" "tests/fuzz/corpus/$target" "$seeds" -max_total_time="$seconds" \
        -artifact_prefix="$findings/" -print_final_stats=1 || status=1
    echo $(( SECONDS - started )) > "$logs/$target.seconds"
    echo "$status" > "$logs/$target.status"
    return $status
}

for target in "${targets[@]}"; do
    if [ ! -x "$build/tests/fuzz/fuzz_$target" ]; then
        echo "!! no fuzz target $target" >&2
        exit 2
    fi
    rm -f "$logs/$target.status" "$logs/$target.seconds"
    if [ "$fuzz_jobs" -le 1 ]; then
        echo "== $target: $seconds s"
        fuzz_one "$target" 2>&1 | tee "$logs/$target.log" || true
    else
        while [ "$(jobs -rp | wc -l)" -ge "$fuzz_jobs" ]; do
            wait -n || true
        done
        echo "== $target: $seconds s (log: $logs/$target.log)"
        fuzz_one "$target" > "$logs/$target.log" 2>&1 &
    fi
done
wait || true

# The figures libFuzzer printed at the end of each run.
status=0
printf '\n%-20s %5s %11s %7s %6s %7s %7s %9s %10s %10s %7s %8s  %s\n' \
    target seconds executions exec/s cov ft corpus "corpus KB" max_len lim "s/input" "peak MB" result
for target in "${targets[@]}"; do
    log="$logs/$target.log"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    corpus="$(grep -o 'corp: [0-9]*/[0-9]*[bKM]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    units="${corpus%%/*}"
    bytes="${corpus#*/}"
    case "$bytes" in
        *Mb) kb=$(( ${bytes%Mb} * 1024 )) ;;
        *Kb) kb="${bytes%Kb}" ;;
        *b) kb=$(( ${bytes%b} / 1024 )) ;;
        *) kb="" ;;
    esac
    max_len="$(sed -n 's/^INFO: -max_len=\([0-9]*\).*/\1/p' "$log" | tail -1)"
    timeout="$(sed -n 's/^INFO: -timeout=\([0-9]*\).*/\1/p' "$log" | tail -1)"
    lim="$(grep -o 'lim: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    result=clean
    if [ "$(cat "$logs/$target.status" 2>/dev/null || echo 1)" != 0 ]; then
        if grep -q 'ERROR: libFuzzer: timeout' "$log"; then
            found=time-out
        elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then
            found="out of memory"
        else
            found=crash
        fi
        result="FINDING ($found): see tests/fuzz/findings/$target/ and $log"
        status=1
    fi
    printf '%-20s %5s %11s %7s %6s %7s %7s %9s %10s %10s %7s %8s  %s\n' "$target" "$(cat "$logs/$target.seconds" 2>/dev/null || echo -)" \
        "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "${units:--}" "${kb:--}" "${max_len:--}" "${lim:--}" "${timeout:--}" "${rss:--}" "$result"
done
exit $status
