#!/usr/bin/env bash
# Builds the interface showcase and takes screenshots of it under a virtual
# display with a compositor (so translucent corners and shadows show as they
# would on a desktop). Writes PNG files into build/screenshots/.
set -euo pipefail
build="${1:-build}"
out="$build/screenshots"
cmake --build "$build" --target ui_showcase -j "${JOBS:-4}" > /dev/null
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    xcompmgr -n & compositor=$!
    sleep 0.5
    status=0
    "$0" "$1" || status=$?
    kill "$compositor" 2> /dev/null || true
    exit $status
' "$build/tests/ui/ui_showcase" "$out"
ls "$out"/*.png
