#!/usr/bin/env bash
# Starts the kit; under a virtual display when there is no display.
set -euo pipefail
kit="$1"; shift
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$kit" "$@"
fi
exec "$kit" "$@"
