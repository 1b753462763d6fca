#!/usr/bin/env bash
# Runs the whole suite as `make test` does (scripts/run-tests.sh: the tests
# that need no window, then the windowed ones under one virtual display) while
# a CPU hog keeps every core busy, and ends with the name of each test that
# failed in each run. A test that passes only on a quiet machine shows here.
#
#   scripts/run-tests-under-load.sh [build] [jobs] [runs]
#
# build: the build folder (default build), built first as `make test` does;
# jobs: ctest's parallel jobs (default every core); runs: how many times the
# suite runs in a row (default 1). HOGS=N starts N hogs instead of one a core.
# Exit 0 only when every run passed. The hogs end with the script, whatever
# ends it: each one also watches this script's process and stops once it has
# gone, so not even a kill -9 of the script leaves one spinning.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="${2:-$(nproc)}"
runs="${3:-1}"
hogs="${HOGS:-$(nproc)}"

make --no-print-directory build BUILD="$build" JOBS="$jobs" || exit 2

logs="$build/load-runs"
mkdir -p "$logs"

script_pid=$$
hog_pids=()
stop_hogs() {
    local pid
    for pid in "${hog_pids[@]}"; do
        kill "$pid" 2> /dev/null
    done
    for pid in "${hog_pids[@]}"; do
        wait "$pid" 2> /dev/null
    done
    hog_pids=()
}
trap stop_hogs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for ((i = 0; i < hogs; i++)); do
    # A busy loop of shell built-ins: all CPU, no I/O, no memory.
    bash -c "while kill -0 $script_pid 2> /dev/null; do :; done" &
    hog_pids+=("$!")
done
echo "load: $hogs CPU hogs on $(nproc) cores; ctest -j $jobs; $runs run(s); logs in $logs/"

# ctest's summary lists each failure as "<number> - <name> (<reason>)" below
# "The following tests FAILED:"; both halves of a run print one.
failures_of() {
    awk '/^The following tests FAILED:/ { listing = 1; next }
         listing && /^[[:space:]]+[0-9]+ - / { sub (/^[[:space:]]+[0-9]+ - /, ""); print; next }
         { listing = 0 }' "$1"
}

failed_runs=0
summary=()
for ((run = 1; run <= runs; run++)); do
    log="$logs/run-$run.log"
    echo "load: run $run of $runs"
    scripts/run-tests.sh "$build" "$jobs" > "$log" 2>&1
    status=$?
    mapfile -t failed < <(failures_of "$log")
    lines=()
    if ((status == 0)); then
        lines+=("run $run: passed")
    else
        failed_runs=$((failed_runs + 1))
        if ((${#failed[@]} == 0)); then
            lines+=("run $run: failed with exit $status before any test result (see $log)")
        else
            lines+=("run $run: ${#failed[@]} failed (see $log)")
            for name in "${failed[@]}"; do
                lines+=("    $name")
            done
        fi
    fi
    printf '%s\n' "${lines[@]}"
    summary+=("${lines[@]}")
done

stop_hogs
echo "load: summary"
printf '%s\n' "${summary[@]}"
((failed_runs == 0))
