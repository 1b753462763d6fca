#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address sanitizer
# (in build-fuzz/, apart from the ordinary build) and runs each for a while.
# An input that breaks a target is saved under tests/fuzz/findings/<target>/;
# once mended, it stays there and the ordinary test suite replays it.
#
# Each input has a time and a memory limit of its target's own, set from
# what the target's grown seeds cost under the sanitizer
# (tests/fuzz/seed-costs.txt, read by tests/fuzz/CMakeLists.txt; the target
# hands libFuzzer -timeout, -rss_limit_mb and -malloc_limit_mb, and holds
# each input to a processor time for its size): an input that takes longer
# or grows past it is a finding like a crash, so freezes and unbounded
# memory show up as well as faults, while every input up to the tool's size
# has room. Each target tries inputs as large as its tool takes: it hands
# libFuzzer -max_len and lets inputs grow to it at once (-len_control=0).
# Before its run, a target writes its grown seeds: one of its seeds grown to
# that size (build-fuzz/seeds/<target>/full-size) and to a ladder of sizes
# from 64 KiB to 4 MiB below it (build-fuzz/seeds/<target>/sizes/), and runs
# each once, as a check of its own within those limits, printing what it
# cost (the seeds are kept only when the check finds something); the
# fuzzing then starts from the seeds of tests/fuzz/corpus/<target>/, the
# inputs earlier runs kept (build-fuzz/corpus/<target>/) and the rungs of
# the ladder that the check found to cost at most a tenth of a second each
# (the smallest in any case), so that it mutates inputs as large as its
# tool reads quickly from its start without spending its run on the slow
# ones, which the check has run. Each run has a temporary folder of its own
# (build-fuzz/tmp/<target>, TMPDIR), removed when it ends. Every target the
# build made is run (a name given that is no target stops the run before
# any starts), and the run ends with this script: a run in the background
# is stopped when the script ends early or is interrupted.
#
#   scripts/run-fuzzers.sh [seconds per target, default 60] [target...]
#
# JOBS: compile jobs (default: every core). FUZZ_JOBS: targets fuzzed side by
# side (default 1, one after another with libFuzzer's output on the
# terminal; more: each target's output goes to build-fuzz/logs/<target>.log).
# The seeds' check writes build-fuzz/logs/<target>.seed.log. At the end one
# line per target: seconds, executions and executions a second, coverage,
# corpus size, the largest input the corpus kept, the limits of an input,
# peak memory, what the grown seeds cost (the figures seed-costs.txt
# records), and clean or what was found (crash, time-out, out of memory; by
# the fuzzing or by the seeds' check).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
jobs="${JOBS:-$(nproc)}"
fuzz_jobs="${FUZZ_JOBS:-1}"
# The dearest rung of the grown seeds' ladder, in ms of processor time under
# the sanitizer, that the fuzzing starts from (see fuzz_one).
start_seed_ms=100
build=build-fuzz
logs="$build/logs"

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON > /dev/null
cmake --build "$build" -j "$jobs" --target qv_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    # The programs alone: each has its .timeout file beside it.
    for fuzzer in "$build"/tests/fuzz/fuzz_*; do
        name="$(basename "$fuzzer")"
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] && [ -f "$fuzzer.timeout" ] && targets+=("${name#fuzz_}")
    done
fi
# Every name is checked before any run starts, so that a wrong one stops the
# run before anything is left running.
for target in "${targets[@]}"; do
    if [ ! -x "$build/tests/fuzz/fuzz_$target" ] || [ ! -f "$build/tests/fuzz/fuzz_$target.timeout" ]; then
        echo "!! no fuzz target $target" >&2
        exit 2
    fi
done
mkdir -p "$logs"

# The runs end with this script, however it ends: a run started in the
# background is stopped, its fuzzer with it (timeout passes the signal on).
stop_runs() {
    local run
    for run in $(jobs -p); do
        pkill -TERM -P "$run" 2> /dev/null || true
        kill -TERM "$run" 2> /dev/null || true
    done
}
trap stop_runs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# libFuzzer reports an input past its -timeout from a signal handler, which
# hangs for good when the signal came in the middle of an allocation (the
# report allocates too). Each run of a target is bounded in the wall clock
# well past any input's time and the run's own, and ended when it passes it:
# its log then holds the ALARM line of the time-out and no report.
# In the foreground, timeout keeps the fuzzer in this script's process
# group, so that an interrupt of make reaches it; in its own group it went on
# after make had ended.
# bounded SECONDS COMMAND...
bounded() {
    local limit="$1"
    shift
    timeout --foreground --kill-after=10 "$limit" "$@"
}

# The grown seeds' costs in a check's log, one line "BYTES MS MB" a seed
# (libFuzzer runs an input again when it may have leaked: both runs).
seed_costs() {
    sed -n 's/^INFO: an input of \([0-9]*\) bytes took \([0-9]*\) ms of processor time; peak memory \([0-9]*\) MB.*/\1 \2 \3/p' "$1" 2> /dev/null
}

# What a target's grown seeds cost: the dearest's ms and the highest peak,
# and the dearest rate, in ms a MiB (rounded up): "MS MB MS_A_MIB", or
# nothing when none was run.
dearest_seed() {
    seed_costs "$1" | awk '{ if ($2 > ms) ms = $2; if ($3 > mb) mb = $3; r = $1 > 0 ? $2 * 1048576 / $1 : 0;
        r = (r == int(r)) ? r : int(r) + 1; if (r > rate) rate = r; n++ } END { if (n) print ms + 0, mb + 0, rate + 0 }'
}

# Checks one target's grown seeds, then fuzzes it; the statuses (0, or 1
# for a finding) go to its .seed-status and .status files.
fuzz_one() {
    local target="$1"
    local fuzzer="$build/tests/fuzz/fuzz_$target"
    local input_seconds
    input_seconds="$(cat "$fuzzer.timeout")"
    local corpus="$build/corpus/$target" findings="tests/fuzz/findings/$target" seeds="$build/seeds/$target"
    local scratch="$build/tmp/$target"
    rm -rf "$scratch"
    mkdir -p "$corpus" "$findings" "$seeds" "$scratch"
    local status=0 seed_status=0 started=$SECONDS
    # The grown seeds, written anew each run: one of the seeds grown to the
    # tool's full size, and to the ladder of sizes below it, which also start
    # the fuzzing at sizes of megabytes. Each is run once as a check, the
    # ladder first.
    local sized="$seeds/sizes"
    rm -rf "$sized"
    mkdir -p "$sized"
    if "$fuzzer" -qv_full_size_seed="$seeds/full-size" > "$logs/$target.seed.log" 2>&1 &&
        "$fuzzer" -qv_sized_seeds="$sized" >> "$logs/$target.seed.log" 2>&1; then
        local grown=("$sized"/*)
        [ -e "${grown[0]}" ] || grown=()
        TMPDIR="$scratch" bounded $(( 2 * (${#grown[@]} + 1) * input_seconds + 60 )) "$fuzzer" -qv_print_cost=1 -artifact_prefix="$seeds/" \
            "${grown[@]}" "$seeds/full-size" >> "$logs/$target.seed.log" 2>&1 || seed_status=1
    else
        seed_status=1
    fi
    local ms mb rate
    read -r ms mb rate <<< "$(dearest_seed "$logs/$target.seed.log")"
    echo "== $target: grown seeds: dearest ${ms:--} ms, peak ${mb:--} MB, ${rate:--} ms a MiB$([ "$seed_status" = 0 ] || echo " FAILED (see $logs/$target.seed.log)")"
    echo "$seed_status" > "$logs/$target.seed-status"
    # The fuzzing starts from the rungs of the ladder that the check found
    # to cost at most start_seed_ms each, and from the smallest in any case:
    # libFuzzer runs every input of its corpus once within its time, and
    # then mutates the large ones as often as the small, so rungs of seconds
    # each left a reader of a few seconds a MiB some 36 inputs in a minute,
    # where from its 64 KiB rung alone it ran 3,000.
    local start="$seeds/start" rung
    rm -rf "$start"
    mkdir -p "$start"
    for rung in $(ls "$sized" 2> /dev/null | sort -n); do
        local cost
        cost="$(seed_costs "$logs/$target.seed.log" | awk -v bytes="$(stat -c %s "$sized/$rung")" '$1 == bytes && $2 >= ms { ms = $2; found = 1 } END { print found ? ms : "-" }')"
        if [ -z "$(ls "$start")" ] || { [ "$cost" != - ] && [ "$cost" -le "$start_seed_ms" ]; }; then
            cp "$sized/$rung" "$start/"
        fi
    done
    TMPDIR="$scratch" bounded $(( 2 * seconds + 4 * input_seconds + 300 )) "$fuzzer" "$corpus" "tests/fuzz/corpus/$target" "$start" \
        -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1 || status=1
    rm -rf "$scratch" "$start"
    # Up to 256 MiB and made anew each run: kept only as what the check found.
    [ "$seed_status" != 0 ] || rm -rf "$seeds/full-size" "$sized"
    echo $(( SECONDS - started )) > "$logs/$target.seconds"
    echo "$status" > "$logs/$target.status"
    return $status
}

for target in "${targets[@]}"; do
    rm -f "$logs/$target.status" "$logs/$target.seed-status" "$logs/$target.seconds"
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

# What a log says was found: a time-out, an input slower than its size
# allows, running out of memory, no seed, or a crash.
found_in() {
    if grep -q 'ERROR: libFuzzer: timeout' "$1"; then
        echo time-out
    elif grep -q '^ALARM: working on the last Unit' "$1"; then
        echo "time-out, its report hung and the run was ended: the input is not saved"
    elif grep -q '^ERROR: qv: an input of .* past its bound' "$1"; then
        echo "slow for its size"
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$1"; then
        echo "out of memory"
    elif grep -q '^INFO: full-size seed of .*, not written\|^INFO: .* seeds of sizes .* not all written' "$1"; then
        echo "no seed written"
    else
        echo crash
    fi
}

# The figures libFuzzer printed at the end of each run, and what the grown seeds cost.
status=0
row='%-20s %5s %11s %7s %6s %7s %7s %9s %10s %10s %10s %7s %8s %8s %8s %8s %8s  %s\n'
printf "\n$row" target seconds executions exec/s cov ft corpus "corpus KB" "largest KB" max_len lim "s/input" "MB/input" "peak MB" \
    "seed ms" "seed MB" "ms/MiB" result
for target in "${targets[@]}"; do
    log="$logs/$target.log"
    seed_log="$logs/$target.seed.log"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2> /dev/null | tail -1 || true)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" 2> /dev/null | tail -1 || true)"
    rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" 2> /dev/null | tail -1 || true)"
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
    # The largest input the fuzzing kept, in this run or an earlier one.
    largest="$(find "$build/corpus/$target" -type f -printf '%s\n' 2> /dev/null | sort -n | tail -1 || true)"
    [ -z "$largest" ] || largest=$(( largest / 1024 ))
    max_len="$(sed -n 's/^INFO: -max_len=\([0-9]*\).*/\1/p' "$log" 2> /dev/null | tail -1 || true)"
    timeout="$(sed -n 's/^INFO: -timeout=\([0-9]*\).*/\1/p' "$log" 2> /dev/null | tail -1 || true)"
    rss_limit="$(sed -n 's/^INFO: -rss_limit_mb=\([0-9]*\).*/\1/p' "$log" 2> /dev/null | tail -1 || true)"
    lim="$(grep -o 'lim: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    read -r seed_ms seed_mb seed_rate <<< "$(dearest_seed "$seed_log")"
    findings=()
    if [ "$(cat "$logs/$target.seed-status" 2>/dev/null || echo 1)" != 0 ]; then
        findings+=("the grown seeds' check: $(found_in "$seed_log"): see $build/seeds/$target/ and $seed_log")
    fi
    if [ "$(cat "$logs/$target.status" 2>/dev/null || echo 1)" != 0 ]; then
        findings+=("fuzzing: $(found_in "$log"): see tests/fuzz/findings/$target/ and $log")
    fi
    result=clean
    if [ ${#findings[@]} -gt 0 ]; then
        result="FINDING ($(IFS=';'; echo "${findings[*]}" | sed 's/;/; /g'))"
        status=1
    fi
    printf "$row" "$target" "$(cat "$logs/$target.seconds" 2>/dev/null || echo -)" \
        "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "${units:--}" "${kb:--}" "${largest:--}" "${max_len:--}" "${lim:--}" "${timeout:--}" \
        "${rss_limit:--}" "${rss:--}" "${seed_ms:--}" "${seed_mb:--}" "${seed_rate:--}" "$result"
done
exit $status
