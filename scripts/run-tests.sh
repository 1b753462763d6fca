#!/usr/bin/env bash
# Runs every test of the build folder: first the tests that need no window,
# without any display, then the tests that open windows, under one virtual
# display.
set -euo pipefail
build="${1:-build}"
jobs="${2:-$(nproc)}"
cd "$build"
env -u DISPLAY ctest --output-on-failure --no-tests=error -j "$jobs" -L headless
exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --no-tests=error -j "$jobs" -LE headless
