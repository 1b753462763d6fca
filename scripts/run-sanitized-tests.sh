#!/usr/bin/env bash
# Builds the kit and its tests with the address and undefined-behaviour
# sanitizers (in build-sanitize/, apart from the ordinary build) and runs
# every test, the replay of the saved fuzz inputs included. Any report of a
# sanitizer fails the run.
#
#   scripts/run-sanitized-tests.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
build=build-sanitize
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Every test program links the whole of JUCE, and with its debugging
# information took twice the disk it takes without (155 MB in place of 78 MB
# for a small one), the build some 70 GB; linked without it, the build takes
# about 38 GB, and a report still names the functions of its stack. For
# file and line, build the one program again without --strip-debug.
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -Wl,--strip-debug" > /dev/null
cmake --build "$build" -j "$jobs"

# JUCE keeps its singletons to the end of the process on purpose, so leaks
# are not judged; every other finding aborts the test that made it.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scripts/run-tests.sh "$build" "$jobs"
