#!/usr/bin/env bash
# Builds the interface showcase and runs it under a virtual display: it opens
# a gadget and a standard window in the kit's look and writes PNG
# screenshots into build/screenshots/.
set -euo pipefail
build="${1:-build}"
out="$build/screenshots"
cmake --build "$build" --target ui_showcase -j "${JOBS:-4}" > /dev/null
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/ui/ui_showcase" "$out"
ls "$out"/*.png
