#!/usr/bin/env bash
# Runs every test of the build folder: first the tests that need no window,
# without any display, then the tests that open windows, under one virtual
# display. The display server is kept from resetting when its last client
# leaves: with tests starting and ending in parallel, a reset would refuse
# the connection of a test that starts at that moment. Both halves run even
# when the first fails, so one run names every failure; the exit status is
# the first half's failure, else the second's.
set -uo pipefail
build="${1:-build}"
jobs="${2:-$(nproc)}"
cd "$build" || exit 2
env -u DISPLAY ctest --output-on-failure --no-tests=error -j "$jobs" -L headless
headless=$?
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --no-tests=error -j "$jobs" -LE headless
windowed=$?
((headless != 0)) && exit "$headless"
exit "$windowed"
