#!/usr/bin/env bash
# Checks that the README's run command starts the kit: runs it in a
# throw-away home without a display (so it starts its own virtual one), with
# a command line on which the kit ends by itself, and fails when the kit
# does not start or ends with an error.
#
#   scripts/check-run-command.sh                 # make run ARGS=--purge-host-plugins
#   scripts/check-run-command.sh COMMAND...      # any other command that starts the kit
set -uo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    set -- make --no-print-directory run ARGS=--purge-host-plugins
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 -p "$home/run"

status=0
env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    timeout 300 "$@" > "$home/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$home/run.log" >&2
    echo "check-run-command: '$*' failed (exit $status): the kit did not start or ended with an error" >&2
    exit 1
fi
echo "check-run-command: '$*' started the kit and it ended cleanly"
