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
# What starts and what the user will see, in two lines: the kit shows a
# window only when asked for one, or when no Sibelius runs to summon it, so
# a terminal that says nothing would look hung.
where=""
[ -n "${DISPLAY:-}" ] || where=" (on a virtual display: there is no DISPLAY, so its windows cannot be seen)"
if [ $# -eq 0 ]; then
    echo "Starting the Quorvia Tools kit$where. It waits for Sibelius or MuseScore to open one of its tools, and shows its welcome window while Sibelius is not running; Ctrl-C ends it."
else
    echo "Starting the Quorvia Tools kit with: $*$where. Ctrl-C ends it."
fi
echo "The welcome window: make run ARGS=\"--hub\"; a tool without a notation program: make run ARGS=\"--open-product OMV\" (Omvelle) or ARGS=\"--open-product TVR\" (Tovrin). A kit already running takes them over."
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$kit" "$@"
fi
exec "$kit" "$@"
