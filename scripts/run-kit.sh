#!/usr/bin/env bash
# Starts the kit that a build folder made, under a virtual display when there
# is no display. The build names its program in "kit-program" (written by
# app/CMakeLists.txt), so the path is never spelled out twice.
#
#   scripts/run-kit.sh BUILD-FOLDER [ARGUMENTS...]
set -euo pipefail
build="$1"; shift
record="$build/kit-program"
if [ ! -f "$record" ]; then
    echo "run-kit: $record is missing: build the kit first (make run)" >&2
    exit 1
fi
kit="$(cat "$record")"
if [ ! -x "$kit" ]; then
    echo "run-kit: the kit's program $kit is missing or not executable" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$kit" "$@"
fi
exec "$kit" "$@"
