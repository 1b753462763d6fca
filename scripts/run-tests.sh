#!/usr/bin/env bash
# Runs every test of the build folder, under one virtual display for the
# tests that open windows.
set -euo pipefail
build="${1:-build}"
jobs="${2:-$(nproc)}"
cd "$build"
exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --no-tests=error -j "$jobs"
